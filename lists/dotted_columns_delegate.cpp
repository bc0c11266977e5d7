/*
 * The base delegate paints each cell first. Then every cell past the first column gets a dotted
 * divider at its left edge, drawn with a 2 px dotted pen in the active highlight colour.
 */
#include "lists/dotted_columns_delegate.h"

#include <QPainter>

QPen ColumnDividerPen(const QPalette& palette) {
    return QPen(palette.color(QPalette::Active, QPalette::Highlight), 2, Qt::DotLine);
}

void DottedColumnsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() == 0) return;
    painter->save();
    painter->setPen(ColumnDividerPen(option.palette));
    const int x = option.rect.left();
    painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    painter->restore();
}
