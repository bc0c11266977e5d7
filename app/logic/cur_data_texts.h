#pragma once
// The texts of the current-values window: every cell of its two grids and its edits, from the
// records of the last reading. The layout flags and the number of heat systems decide what
// exists: "-" stands where a value does not, and the rows of a heat system the meter lacks
// stay empty.

#include <string>

#include "app/logic/cur_data_records.h"

// How a grid cell is drawn: the header row, the row names of column 0 and the system titles
// on the grid's fixed colour in bold, values on white.
enum class GridCellKind { Header, RowName, SystemTitle, Value };

struct GridCell {
    std::string text;
    GridCellKind kind = GridCellKind::Value;
};

inline constexpr int kCurDataGridRows = 19;
inline constexpr int kCurDataGridColumns = 5;
inline constexpr int kTotalDataGridRows = 16;
inline constexpr int kTotalDataGridColumns = 4;

// Row 0 is the header. A system title row carries its title in column 0 and nothing in the
// others: the view draws it across the whole row.
GridCell CurDataGridCell(const TAllCurData& current, int row, int column);
GridCell TotalDataGridCell(const TAllTotalData& totals, int row, int column);

// The edits beside the grids.
struct CurDataEditTexts {
    std::string deviceNumber;
    std::string coldWaterTemp;  // 2 decimals
    std::string date;           // dd-mm-yyyy hh:mm
    bool operatingHoursShown = false;  // the meter gives its operating time
    std::string operatingHours;        // 2 decimals
};

CurDataEditTexts CurDataEdits(const CurDataRecords& records);
