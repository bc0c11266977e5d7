#pragma once
// Draws one row of the poll window: its check box, then the state, the pause until the next
// attempt, the address, the gateway and the comment in fixed columns with dotted separators.

#include <QStyledItemDelegate>

#include "lists/logic/poll_columns.h"
#include "lists/logic/poll_scheduler.h"

class DialListDelegate final : public QStyledItemDelegate {
public:
    // The columns begin at the given edges from the start of the row's drawing area, which
    // lies right of the check box; the dotted separators fall on them.
    DialListDelegate(const PollScheduler& poll, const PollColumnEdges& edges, QObject* parent);
    // Where a row's drawing area begins: right of its check box.
    static int DrawingLeft();
    // The font a row is drawn in: bold when enabled, italic when disabled.
    static QFont RowFont(const QFont& font, bool disabled);
    // The width of the widest state text as any row draws it.
    static int WidestStateText(const QFont& font);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect Column(const QRect& area, int column) const;

    const PollScheduler& poll_;
    PollColumnEdges edges_;
};
