#pragma once
// An owner-drawn grid of the current-values window: every cell's text and kind come from a
// function, so the grid shows whatever the last reading says. Header cells, row names and
// system titles stand on the fixed colour in bold (header cells raised), values on white; a
// system title spans its row. A text that does not fit gets a smaller font, down to 7 points,
// and is wrapped below that.

#include <QWidget>
#include <functional>

#include "app/logic/cur_data_texts.h"

class CurDataGridView final : public QWidget {
public:
    using CellSource = std::function<GridCell(int row, int column)>;

    CurDataGridView(int rows, int columns, CellSource source, QWidget* parent = nullptr);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    GridCell Cell(int row, int column) const { return source_(row, column); }
    // The rectangle of a cell inside the grid.
    QRect CellRect(int row, int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintCellBackground(class QPainter& painter, const QRect& rect, GridCellKind kind) const;
    void PaintText(class QPainter& painter, const QRect& rect, const GridCell& cell, int flags) const;

    int rows_;
    int columns_;
    CellSource source_;
};
