#include "lists/dial_list_delegate.h"

#include <QApplication>
#include <QPainter>

#include "lists/logic/poll_texts.h"

namespace {

QRect Column(const QRect& row, int from, int to) {
    return QRect(row.left() + from, row.top(), to - from, row.height());
}

}  // namespace

DialListDelegate::DialListDelegate(const PollScheduler& poll, QObject* parent)
    : QStyledItemDelegate(parent), poll_(poll) {}

QSize DialListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(kCommentFrom + 200, option.fontMetrics.height() + 4);
}

void DialListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (index.row() >= poll_.RowCount()) return;
    const PollScheduler::Row& row = poll_.RowAt(index.row());
    const TDeviceDataItem& item = *row.item;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());

    // The check box, then the row's own drawing to the right of it.
    QStyleOptionButton check;
    const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    check.rect = QRect(option.rect.left() + 2, option.rect.center().y() - box / 2, box, box);
    check.state = (row.checked ? QStyle::State_On : QStyle::State_Off) |
                  (row.disabled ? QStyle::State_None : QStyle::State_Enabled);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &check, painter);
    QRect area = option.rect;
    area.setLeft(option.rect.left() + box + 6);

    QFont font = option.font;
    font.setBold(!row.disabled);
    font.setItalic(row.disabled);
    painter->setFont(font);
    const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    painter->setPen(RowStateIsRed(item.State) ? QColor(Qt::red) : text);
    painter->drawText(Column(area, kStateFrom, kPauseFrom - 1), Qt::AlignCenter,
                      QString::fromStdString(RowStateListText(item.State)));
    painter->setPen(text);
    painter->drawText(Column(area, kPauseFrom, kAddressFrom - 1), Qt::AlignCenter,
                      QString::fromStdString(PauseText(item.NextTime, poll_.TickTime)));
    painter->drawText(Column(area, kAddressFrom + 3, kGateFrom - 1), Qt::AlignLeft | Qt::AlignTop,
                      QString::fromStdString(item.Address));
    painter->drawText(Column(area, kGateFrom, kCommentFrom - 1), Qt::AlignCenter,
                      QString::number(item.GateNumber));
    painter->drawText(Column(area, kCommentFrom + 3, area.width() - 1), Qt::AlignLeft | Qt::AlignTop,
                      QString::fromStdString(item.Comment));

    QPen dotted(option.palette.color(QPalette::Active, QPalette::Highlight), 2, Qt::DotLine);
    painter->setPen(dotted);
    for (int x : {kPauseFrom, kAddressFrom, kGateFrom, kCommentFrom}) {
        painter->drawLine(area.left() + x, area.top(), area.left() + x, area.bottom());
    }
    painter->restore();
}
