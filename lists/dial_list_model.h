#pragma once
// The rows of the poll window as a list model over the scheduler: the check mark of each row,
// and the scheduler's moves of rows passed on, so that the view keeps its selection with them.

#include <QAbstractListModel>

#include "lists/logic/poll_scheduler.h"

class DialListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DialListModel(PollScheduler& poll, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A check box toggled by the user: reported, the scheduler decides.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void BeforeRowMove(int from);
    void AfterRowMove();
    void RowChanged(int row);
    void AllChanged();

signals:
    void CheckToggled(int row, bool checked);

private:
    PollScheduler& poll_;
};
