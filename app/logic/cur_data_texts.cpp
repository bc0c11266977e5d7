/*
 * Builds the text and drawing kind of every cell of the current-values and totals grids, and the
 * texts of the edits, from one reading's records. Each grid has a header row and then one block
 * per heat system, which SystemRowOf finds: a title row followed by value rows, 6 rows a system
 * for current values and 5 for totals, which gives 1 + 3 × 6 = 19 and 1 + 3 × 5 = 16 rows. The
 * public cell functions settle header, missing-system, title and row-name cells themselves. They
 * pass value cells to CurrentValueCell or TotalValueCell, which pick the record's value by line
 * and column and format it through Number.
 */
#include "app/logic/cur_data_texts.h"

#include <cstdio>

#include "protocol/value_codings.h"

namespace {

// Flow decimals also serve heat power, volumes, masses and energy. Temperature decimals also serve
// pressures, the cold-water temperature and operating hours.
constexpr int kFlowDecimals = 3;
constexpr int kTemperatureDecimals = 2;
constexpr const char* kAbsent = "-";
constexpr int kCurRowsPerSystem = 6;
constexpr int kTotalRowsPerSystem = 5;

const char* const kCurDataHeader[kCurDataGridColumns] = {"Канал:", "1", "2", "1 минус 2", "3"};
const char* const kTotalDataHeader[kTotalDataGridColumns] = {"Канал:", "1", "2", "3"};

std::string Number(float value, int decimals) { return FormatFloatFixed(decimals, value); }

GridCell Value(std::string text) { return {std::move(text), GridCellKind::Value}; }

// Rows of one heat system: its title first, then its value rows.
struct SystemRow {
    int system = 0;  // 0 to 2
    int line = 0;    // 0 the title
};

SystemRow SystemRowOf(int row, int rowsPerSystem) { return {(row - 1) / rowsPerSystem, (row - 1) % rowsPerSystem}; }

GridCell TitleRowCell(int system, int column) {
    if (column != 0) return {"", GridCellKind::SystemTitle};
    return {"Система " + std::to_string(system + 1), GridCellKind::SystemTitle};
}

// The values of one channel column of a row of current values: channels "1", "2", "1 минус 2"
// and "3" are columns 1 to 4.
std::string CurrentChannelText(const float* values, int first, int decimals, int column, bool thirdExists) {
    // `first` is the index of channel 1's value, and channels 2 and 3 follow at first+1 and
    // first+2. Column 3 subtracts: 10.5 and 4.25 give 6.25 at the row's decimals.
    switch (column) {
        case 1: return Number(values[first], decimals);
        case 2: return Number(values[first + 1], decimals);
        case 3: return Number(values[first] - values[first + 1], decimals);
        default: return thirdExists ? Number(values[first + 2], decimals) : kAbsent;
    }
}

GridCell CurrentValueCell(const TAllCurData& current, SystemRow at, int column) {
    const float* values = current.Values[at.system];
    switch (at.line) {
        // Heat power is one value per system, shown in column 1 only.
        case 1: return Value(column == 1 ? Number(values[kCurHeatPower], kFlowDecimals) : "");
        case 2:
            // The flow row shows "-" in the "1 минус 2" column, while the mass-flow row below does
            // show that difference.
            if (column == 3) return Value(kAbsent);
            return Value(CurrentChannelText(values, kCurFlow, kFlowDecimals, column, current.HasChannel3));
        case 3: return Value(CurrentChannelText(values, kCurMassFlow, kFlowDecimals, column, current.HasChannel3));
        // Channel 3 of temperatures depends on HasT3, not on HasChannel3.
        case 4: return Value(CurrentChannelText(values, kCurTemperature, kTemperatureDecimals, column, current.HasT3));
        default:
            // Limited pressures: no P3 at all, and no pressures in systems 2 and 3.
            if (current.LimitedPressures && at.system > 0) return Value(kAbsent);
            return Value(CurrentChannelText(values, kCurPressure, kTemperatureDecimals, column,
                                            current.HasChannel3 && !current.LimitedPressures));
    }
}

GridCell TotalValueCell(const TAllTotalData& totals, SystemRow at, int column) {
    const float* values = totals.Totals[at.system];
    const bool third = totals.HasChannel3;
    switch (at.line) {
        case 1: return Value(column == 1 ? Number(values[kTotalEnergy], kFlowDecimals) : "");
        case 2:
            if (!totals.HasVolumes) return Value(kAbsent);
            // Columns 1 and 2 read offsets 0 and 1 from kTotalVolume. Column 3 reads channel 3 at
            // offset 2, or shows "-" without HasChannel3.
            return Value(column < 3 ? Number(values[kTotalVolume + column - 1], kFlowDecimals)
                                    : third ? Number(values[kTotalVolume + 2], kFlowDecimals) : kAbsent);
        case 3:
            return Value(column < 3 ? Number(values[kTotalMass + column - 1], kFlowDecimals)
                                    : third ? Number(values[kTotalMass + 2], kFlowDecimals) : kAbsent);
        default: return Value(column == 1 ? Number(values[kTotalHours], kTemperatureDecimals) : "");
    }
}

const char* const kCurDataRowNames[] = {"Q Гкал/ч", "G м3/ч", "M т/ч", "t град.С", "P атм"};
const char* const kTotalDataRowNames[] = {"E Гкал", "V м3", "M т", "Tн час"};

// A system with a number above 1 exists only when the record counts that many.
bool SystemExists(int system, int systems) { return system == 0 || system < systems; }

}  // namespace

GridCell CurDataGridCell(const TAllCurData& current, int row, int column) {
    // The column indexes the header array directly, so it must be below kCurDataGridColumns.
    if (row == 0) return {kCurDataHeader[column], GridCellKind::Header};
    const SystemRow at = SystemRowOf(row, kCurRowsPerSystem);
    if (!SystemExists(at.system, current.Systems))
        return {"", at.line == 0 ? GridCellKind::SystemTitle : column == 0 ? GridCellKind::RowName : GridCellKind::Value};
    if (at.line == 0) return TitleRowCell(at.system, column);
    if (column == 0) return {kCurDataRowNames[at.line - 1], GridCellKind::RowName};
    return CurrentValueCell(current, at, column);
}

GridCell TotalDataGridCell(const TAllTotalData& totals, int row, int column) {
    if (row == 0) return {kTotalDataHeader[column], GridCellKind::Header};
    const SystemRow at = SystemRowOf(row, kTotalRowsPerSystem);
    if (!SystemExists(at.system, totals.Systems))
        return {"", at.line == 0 ? GridCellKind::SystemTitle : column == 0 ? GridCellKind::RowName : GridCellKind::Value};
    if (at.line == 0) return TitleRowCell(at.system, column);
    if (column == 0) {
        // Without volumes the whole "V м3" row says so, its name included.
        if (at.line == 2 && !totals.HasVolumes) return {kAbsent, GridCellKind::RowName};
        return {kTotalDataRowNames[at.line - 1], GridCellKind::RowName};
    }
    return TotalValueCell(totals, at, column);
}

CurDataEditTexts CurDataEdits(const CurDataRecords& records) {
    const TAllCurData& current = records.current;
    CurDataEditTexts texts;
    texts.deviceNumber = current.DeviceNumber;
    texts.coldWaterTemp = Number(current.ColdWaterTemp, kTemperatureDecimals);
    char date[32];
    // Each field is padded to at least two digits, so day 5 and month 3 begin "05-03-"; longer
    // output is cut at 31 characters.
    std::snprintf(date, sizeof date, "%02d-%02d-%02d %02d:%02d", current.Day, current.Month, current.Year,
                  current.Hour, current.Minute);
    texts.date = date;
    // Negative operating hours mean the meter gives none, while 0 is shown as a value.
    texts.operatingHoursShown = records.totals.OperatingHours >= 0.0f;
    if (texts.operatingHoursShown) texts.operatingHours = Number(records.totals.OperatingHours, kTemperatureDecimals);
    return texts;
}
