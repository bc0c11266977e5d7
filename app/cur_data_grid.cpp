/*
 * Draws a fixed-size grid of 80×18 cells separated by 1-pixel lines. The whole widget is filled
 * with the palette's Mid colour and each cell is painted over it, so the uncovered gaps form the
 * lines. Every paint asks the cell source for each cell's text and kind, so the grid always shows
 * the source's current data.
 */
#include "app/cur_data_grid.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 18;
constexpr int kLine = 1;
constexpr int kSmallestFont = 7;
constexpr int kRowNameIndent = 10;

}  // namespace

CurDataGridView::CurDataGridView(int rows, int columns, CellSource source, QWidget* parent)
    : QWidget(parent), rows_(rows), columns_(columns), source_(std::move(source)) {
    // With 3 rows and 4 columns, the size is 4×81+1 = 325 by 3×19+1 = 58.
    setFixedSize(sizeHint());
}

QSize CurDataGridView::sizeHint() const {
    return {columns_ * (kColumnWidth + kLine) + kLine, rows_ * (kRowHeight + kLine) + kLine};
}

QRect CurDataGridView::CellRect(int row, int column) const {
    // Row 1, column 2 starts at x = 1+2×81 = 163 and y = 1+19 = 20.
    return {kLine + column * (kColumnWidth + kLine), kLine + row * (kRowHeight + kLine), kColumnWidth, kRowHeight};
}

void CurDataGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            const GridCell cell = Cell(row, column);
            const QRect rect = CellRect(row, column);
            PaintCellBackground(painter, rect, cell.kind);
            // A title row gets its background cell by cell, then one text taken from its column-0
            // cell and drawn across the row.
            if (cell.kind == GridCellKind::SystemTitle) {
                // The title is drawn once the row's last cell is, across the whole row.
                if (column == columns_ - 1) {
                    const QRect whole(CellRect(row, 0).topLeft(), rect.bottomRight());
                    PaintText(painter, whole, Cell(row, 0), Qt::AlignCenter);
                }
                continue;
            }
            const int flags = column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
            // Row names in column 0 are left-aligned and indented 10 pixels; all other cells are
            // centred.
            PaintText(painter, column == 0 ? rect.adjusted(kRowNameIndent, 0, 0, 0) : rect, cell, flags);
        }
    }
}

void CurDataGridView::PaintCellBackground(QPainter& painter, const QRect& rect, GridCellKind kind) const {
    if (kind == GridCellKind::Value) {
        painter.fillRect(rect, Qt::white);
        return;
    }
    painter.fillRect(rect, palette().color(QPalette::Button));
    // Only header cells get the 1-pixel raised panel; row names and titles stay flat.
    if (kind == GridCellKind::Header) qDrawShadePanel(&painter, rect, palette(), false, 1);
}

void CurDataGridView::PaintText(QPainter& painter, const QRect& rect, const GridCell& cell, int flags) const {
    // An empty text leaves just the cell's background.
    if (cell.text.empty()) return;
    const QString text = QString::fromStdString(cell.text);
    QFont font = this->font();
    font.setBold(cell.kind != GridCellKind::Value);
    int size = font.pointSize();
    // The font shrinks one point at a time until the text is narrower than the cell. Text too wide
    // even at 7 points goes on to 6 and is then wrapped.
    for (;;) {
        font.setPointSize(size);
        if (size < kSmallestFont || QFontMetrics(font).horizontalAdvance(text) < rect.width()) break;
        --size;
    }
    if (size < kSmallestFont) flags |= Qt::TextWordWrap;
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect, flags, text);
}
