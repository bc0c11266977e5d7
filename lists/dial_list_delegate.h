#pragma once
// Draws one row of the poll window: its check box, then the state, the pause until the next
// attempt, the address, the gateway and the comment in fixed columns with dotted separators.

#include <QStyledItemDelegate>

#include "lists/logic/poll_scheduler.h"

class DialListDelegate final : public QStyledItemDelegate {
public:
    // Left edges of the columns from the start of the row's drawing area, and where the dotted
    // separators fall.
    static constexpr int kStateFrom = 2, kPauseFrom = 113, kAddressFrom = 193, kGateFrom = 346,
                         kCommentFrom = 376;

    DialListDelegate(const PollScheduler& poll, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PollScheduler& poll_;
};
