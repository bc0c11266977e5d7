#pragma once
// Draws a row of a list window's check list as usual, then a dotted line in the colour of
// active captions at the left edge of every column but the first, so the fields of a row read
// as one line divided into its parts.

#include <QPen>
#include <QStyledItemDelegate>

// The dotted line between the fields of a row, shared by every list window that divides its rows.
QPen ColumnDividerPen(const QPalette& palette);

class DottedColumnsDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
