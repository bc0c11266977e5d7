// The texts of the current-values window over the layout flags: whole grids compared row by
// row with what each meter layout must show, and the edits beside them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/cur_data_texts.h"
#include "platform/decimal_separator.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Collects the text of rows firstRow to firstRow+rows-1 across every column, so each case compares
// whole rows.
Rows CurrentGrid(const TAllCurData& current, int firstRow, int rows) {
    Rows grid;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        grid.emplace_back();
        for (int column = 0; column < kCurDataGridColumns; ++column)
            grid.back().push_back(CurDataGridCell(current, row, column).text);
    }
    return grid;
}

// Does the same for the totals grid with its own column count.
Rows TotalsGrid(const TAllTotalData& totals, int firstRow, int rows) {
    Rows grid;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        grid.emplace_back();
        for (int column = 0; column < kTotalDataGridColumns; ++column)
            grid.back().push_back(TotalDataGridCell(totals, row, column).text);
    }
    return grid;
}

// Every value of system s is 10·(s+1) plus its position in the row divided by 8, so each
// cell tells which value it shows.
TAllCurData Current(bool channel3, bool t3, bool limited, int systems) {
    TAllCurData current;
    // For example, system 1's value 12 is 10 + 12/8 = 11.5, shown as "11,500" in the Q row; value
    // 7 is 10.875, shown with two decimals as "10,88".
    for (int s = 0; s < kMaxHeatSystems; ++s)
        for (int v = 0; v < kCurValuesPerSystem; ++v) current.Values[s][v] = 10.0f * (s + 1) + v / 8.0f;
    current.HasChannel3 = channel3;
    current.HasT3 = t3;
    current.LimitedPressures = limited;
    current.Systems = systems;
    return current;
}

TAllTotalData Totals(bool volumes, bool channel3, int systems) {
    TAllTotalData totals;
    for (int s = 0; s < kMaxHeatSystems; ++s)
        for (int v = 0; v < kTotalValuesPerSystem; ++v) totals.Totals[s][v] = 100.0f * (s + 1) + v / 4.0f;
    totals.HasVolumes = volumes;
    totals.HasChannel3 = channel3;
    totals.Systems = systems;
    return totals;
}

class CurDataTextsTest : public ::testing::Test {
protected:
    // The comma makes every expected number below use ","; TearDown sets "." back so tests after
    // these see a point.
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

struct CurrentCase {
    const char* name;
    TAllCurData current;
    int firstRow;
    Rows rows;
};

TEST_F(CurDataTextsTest, CurrentValuesFollowTheLayoutFlags) {
    // Row layout read off the cases: row 0 names the channels, and each system takes six rows from
    // row 1, 7 or 13 (title, Q, G, M, t, P). Q, G and M have three decimals, t and P two. The "1
    // минус 2" column is column 1 minus column 2, as in 10,375 − 10,500 = -0,125, while G shows
    // "-" there.
    const Rows system1Full = {
        {"Система 1", "", "", "", ""},
        {"Q Гкал/ч", "11,500", "", "", ""},
        {"G м3/ч", "10,000", "10,125", "-", "10,250"},
        {"M т/ч", "10,375", "10,500", "-0,125", "10,625"},
        {"t град.С", "10,75", "10,88", "-0,13", "11,00"},
        {"P атм", "11,13", "11,25", "-0,13", "11,38"},
    };
    // In the shown cases, column "3" of G and M follows HasChannel3, that of t follows HasT3, and
    // that of P needs HasChannel3 without LimitedPressures. With LimitedPressures, system 2 loses
    // its whole P row while system 1 keeps channels 1 and 2.
    const CurrentCase cases[] = {
        {"every value exists", Current(true, true, false, 1), 1, system1Full},
        {"a JW meter: three channels, no t3, limited pressures",
         Current(true, false, true, 1),
         1,
         {
             {"Система 1", "", "", "", ""},
             {"Q Гкал/ч", "11,500", "", "", ""},
             {"G м3/ч", "10,000", "10,125", "-", "10,250"},
             {"M т/ч", "10,375", "10,500", "-0,125", "10,625"},
             {"t град.С", "10,75", "10,88", "-0,13", "-"},
             {"P атм", "11,13", "11,25", "-0,13", "-"},
         }},
        {"no third channel but t3", Current(false, true, false, 1), 3,
         {{"G м3/ч", "10,000", "10,125", "-", "-"},
          {"M т/ч", "10,375", "10,500", "-0,125", "-"},
          {"t град.С", "10,75", "10,88", "-0,13", "11,00"},
          {"P атм", "11,13", "11,25", "-0,13", "-"}}},
        {"system 2 of a G5: its pressures are absent", Current(false, false, true, 2), 7,
         {{"Система 2", "", "", "", ""},
          {"Q Гкал/ч", "21,500", "", "", ""},
          {"G м3/ч", "20,000", "20,125", "-", "-"},
          {"M т/ч", "20,375", "20,500", "-0,125", "-"},
          {"t град.С", "20,75", "20,88", "-0,13", "-"},
          {"P атм", "-", "-", "-", "-"}}},
        {"system 3 of a U meter", Current(false, true, false, 3), 13,
         {{"Система 3", "", "", "", ""},
          {"Q Гкал/ч", "31,500", "", "", ""},
          {"G м3/ч", "30,000", "30,125", "-", "-"},
          {"M т/ч", "30,375", "30,500", "-0,125", "-"},
          {"t град.С", "30,75", "30,88", "-0,13", "31,00"},
          {"P атм", "31,13", "31,25", "-0,13", "-"}}},
        {"one system leaves systems 2 and 3 blank", Current(true, true, false, 1), 7,
         Rows(12, std::vector<std::string>(5, ""))},
        {"a meter without a reader class still shows system 1", TAllCurData{}, 1,
         {{"Система 1", "", "", "", ""},
          {"Q Гкал/ч", "0", "", "", ""},
          {"G м3/ч", "0", "0", "-", "-"},
          {"M т/ч", "0", "0", "0", "-"},
          {"t град.С", "0", "0", "0", "-"},
          {"P атм", "0", "0", "0", "-"}}},
    };
    for (const CurrentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrentGrid(c.current, c.firstRow, static_cast<int>(c.rows.size())), c.rows);
    }
    // Row 0 holds the channel captions whatever the data.
    EXPECT_EQ(CurrentGrid(TAllCurData{}, 0, 1), Rows({{"Канал:", "1", "2", "1 минус 2", "3"}}));
}

struct TotalsCase {
    const char* name;
    TAllTotalData totals;
    int firstRow;
    Rows rows;
};

TEST_F(CurDataTextsTest, TotalsFollowTheLayoutFlags) {
    // Totals take five rows per system from row 1, 6 or 11 (title, E, V, M, Tн). E, V and M have
    // three decimals and Tн two. Without HasVolumes the whole V row, name included, is "-", and
    // without HasChannel3 column "3" of M is "-".
    const TotalsCase cases[] = {
        {"an F7 meter with volumes and three channels", Totals(true, true, 1), 1,
         {{"Система 1", "", "", ""},
          {"E Гкал", "101,500", "", ""},
          {"V м3", "100,000", "100,250", "100,500"},
          {"M т", "100,750", "101,000", "101,250"},
          {"Tн час", "101,75", "", ""}}},
        {"no volumes: the whole V row says so", Totals(false, true, 1), 3,
         {{"-", "-", "-", "-"}, {"M т", "100,750", "101,000", "101,250"}}},
        {"system 2 without a third channel", Totals(false, false, 2), 6,
         {{"Система 2", "", "", ""},
          {"E Гкал", "201,500", "", ""},
          {"-", "-", "-", "-"},
          {"M т", "200,750", "201,000", "-"},
          {"Tн час", "201,75", "", ""}}},
        {"two systems leave system 3 blank", Totals(true, true, 2), 11, Rows(5, std::vector<std::string>(4, ""))},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TotalsGrid(c.totals, c.firstRow, static_cast<int>(c.rows.size())), c.rows);
    }
    EXPECT_EQ(TotalsGrid(TAllTotalData{}, 0, 1), Rows({{"Канал:", "1", "2", "3"}}));
}

// Kinds follow the position: row 0 is Header, and a system's first row is SystemTitle in every
// column, even for a system beyond Systems. Below it, column 0 is RowName and the rest are Value;
// a V row hidden by HasVolumes keeps RowName.
TEST_F(CurDataTextsTest, CellKindsSayHowEachCellIsDrawn) {
    const TAllCurData current = Current(true, true, false, 1);
    EXPECT_EQ(CurDataGridCell(current, 0, 3).kind, GridCellKind::Header);
    EXPECT_EQ(CurDataGridCell(current, 1, 0).kind, GridCellKind::SystemTitle);
    EXPECT_EQ(CurDataGridCell(current, 1, 4).kind, GridCellKind::SystemTitle);
    EXPECT_EQ(CurDataGridCell(current, 2, 0).kind, GridCellKind::RowName);
    EXPECT_EQ(CurDataGridCell(current, 2, 1).kind, GridCellKind::Value);
    EXPECT_EQ(CurDataGridCell(current, 13, 0).kind, GridCellKind::SystemTitle) << "also when the system is absent";
    EXPECT_EQ(TotalDataGridCell(Totals(false, false, 1), 3, 0).kind, GridCellKind::RowName);
}

TEST_F(CurDataTextsTest, EditsShowTheClockNumberColdWaterAndOperatingTime) {
    struct Case {
        float hours;
        bool shown;
        std::string text;
    };
    // A negative operating time hides the edit and leaves it empty, zero shows as "0", and other
    // times take two decimals: 1234.5 becomes "1234,50".
    const Case cases[] = {{-1.0f, false, ""}, {0.0f, true, "0"}, {1234.5f, true, "1234,50"}};
    for (const Case& c : cases) {
        CurDataRecords records;
        records.current.DeviceNumber = "Т-17";
        records.current.ColdWaterTemp = 8.5f;
        records.current.Day = 29;
        records.current.Month = 1;
        records.current.Year = 2015;
        records.current.Hour = 10;
        records.current.Minute = 5;
        records.totals.OperatingHours = c.hours;
        const CurDataEditTexts texts = CurDataEdits(records);
        EXPECT_EQ(texts.deviceNumber, "Т-17");
        EXPECT_EQ(texts.coldWaterTemp, "8,50");
        // Date and time are zero-padded as day-month-year hours:minutes, so month 1 and minute 5
        // give "01" and "05".
        EXPECT_EQ(texts.date, "29-01-2015 10:05");
        EXPECT_EQ(texts.operatingHoursShown, c.shown) << c.hours;
        EXPECT_EQ(texts.operatingHours, c.text) << c.hours;
    }
}

}  // namespace
