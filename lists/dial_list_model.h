#pragma once
// The rows of the poll window as a list model over the scheduler: the check mark of each row,
// and the scheduler's moves of rows passed on, so that the view keeps its selection with them.
// A row's drawing reads the scheduler itself, so changes of what a row shows are repaints of the
// view, not changes of the model: a list view lays out all its rows again on every change of
// the model's data.

#include <QAbstractListModel>
#include <functional>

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

    // The scheduler's rows replaced by the given change.
    void Reload(const std::function<void()>& change);
    void BeforeRowMove(int from);
    void AfterRowMove();

signals:
    void CheckToggled(int row, bool checked);

private:
    PollScheduler& poll_;
};
