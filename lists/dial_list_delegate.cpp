/*
 * Paints each poll row straight from the scheduler's row data. It draws a check box, then five
 * columns placed by the edges given at construction, with dotted dividers between them. The state
 * text turns red when the state calls for it. DrawingLeft fixes where the columns begin, so column
 * titles placed with the same edges and offset line up with them. sizeHint returns one size that
 * serves every row.
 */
#include "lists/dial_list_delegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "lists/dotted_columns_delegate.h"
#include "lists/logic/poll_texts.h"

DialListDelegate::DialListDelegate(const PollScheduler& poll, const PollColumnEdges& edges,
                                   QObject* parent)
    : QStyledItemDelegate(parent), poll_(poll), edges_(edges) {}

int DialListDelegate::DrawingLeft() {
    // The check box is drawn 2 px from the left, so this leaves a 4 px gap after it; with a 13 px
    // indicator the columns start at 19.
    return QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
}

QFont DialListDelegate::RowFont(const QFont& font, bool disabled) {
    QFont row = font;
    row.setBold(!disabled);
    row.setItalic(disabled);
    return row;
}

int DialListDelegate::WidestStateText(const QFont& font) {
    int widest = 0;
    // Enabled rows are bold and disabled ones italic, so both fonts are measured and the wider
    // result is kept.
    for (bool disabled : {false, true}) {
        const QFontMetrics metrics(RowFont(font, disabled));
        for (const std::string& text : AllRowStateListTexts())
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
    return widest;
}

QSize DialListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Every row has this size (the list takes one row's size for all), so it is the widest
    // comment's, measured in the bold font the rows are drawn in.
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int row = 0; row < poll_.RowCount(); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(poll_.RowAt(row).item->Device.Comment)));
    }
    // The height is the option font's line height plus 4. The width covers the check box area plus
    // all columns, up to the widest comment.
    return QSize(DrawingLeft() + PollRowWidth(edges_, widest), option.fontMetrics.height() + 4);
}

// A column from its edge to one short of the next edge; the last one to one short of the end.
QRect DialListDelegate::Column(const QRect& area, int column) const {
    const int from = edges_[static_cast<size_t>(column)];
    // With edges 0 and 80 for columns 0 and 1, column 0 gets from 0 and to 79, a rectangle 79 px
    // wide that ends short of the divider drawn at 80.
    const int to = column + 1 < kPollColumnCount ? edges_[static_cast<size_t>(column) + 1] - 1 : area.width() - 1;
    return QRect(area.left() + from, area.top(), to - from, area.height());
}

void DialListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // An index past the scheduler's rows paints nothing.
    if (index.row() >= poll_.RowCount()) return;
    const PollScheduler::Row& row = poll_.RowAt(index.row());
    const TDeviceDataItem& item = *row.item;
    const bool selected = option.state & QStyle::State_Selected;
    // The painter state is restored at the end, so the font and pens set below do not carry over
    // into the next row.
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());

    // The check box, then the row's own drawing to the right of it.
    QStyleOptionButton check;
    const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    check.rect = QRect(option.rect.left() + 2, option.rect.center().y() - box / 2, box, box);
    // A disabled row's box lacks State_Enabled, matching the model, which does not make disabled
    // rows checkable.
    check.state = (row.checked ? QStyle::State_On : QStyle::State_Off) |
                  (row.disabled ? QStyle::State_None : QStyle::State_Enabled);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &check, painter);
    QRect area = option.rect;
    area.setLeft(option.rect.left() + DrawingLeft());

    painter->setFont(RowFont(option.font, row.disabled));
    const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    // Only the state text can be red; the other columns use the normal or selected text colour.
    painter->setPen(RowStateIsRed(item.State) ? QColor(Qt::red) : text);
    painter->drawText(Column(area, kColumnState), Qt::AlignCenter,
                      QString::fromStdString(RowStateListText(item.State)));
    painter->setPen(text);
    painter->drawText(Column(area, kColumnPause), Qt::AlignCenter,
                      QString::fromStdString(PauseText(item.NextTime, poll_.TickTime)));
    painter->drawText(Column(area, kColumnAddress).adjusted(kPollColumnInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      QString::fromStdString(item.Device.Address));
    painter->drawText(Column(area, kColumnGate), Qt::AlignCenter, QString::fromStdString(GateColumnText(item)));
    painter->drawText(Column(area, kColumnComment).adjusted(kPollColumnInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      QString::fromStdString(item.Device.Comment));

    painter->setPen(ColumnDividerPen(option.palette));
    // Dividers begin at the pause column, because the state column's left edge is the start of the
    // drawing area.
    for (int column = kColumnPause; column < kPollColumnCount; ++column) {
        const int x = area.left() + edges_[static_cast<size_t>(column)];
        painter->drawLine(x, area.top(), x, area.bottom());
    }
    painter->restore();
}
