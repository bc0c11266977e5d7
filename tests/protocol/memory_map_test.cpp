/*
 * Checks the memory-map tables against hand-transcribed values, reaching them through MemoryOf (a
 * device type and address pair per DeviceMemory) and CellOf (a cell offset per cell table), both
 * indexed by type index. A parameterised suite runs one instance per RowCase and checks only the
 * memories and cells that row lists. Whole-table tests then sweep every table: the listed unused
 * rows must be zero everywhere, Totals and the circuit 2 and 3 schemes may appear only on their
 * named rows, and indexes outside the tables must read as absent.
 */
#include "protocol/memory_map.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One memory and its expected address pair; name labels failure messages only.
struct MemoryExpectation {
    const char* name;
    DeviceMemory memory;
    MemoryAddress address;
};

// Holds the table by pointer, so one vector can mix different cell tables; an expected cell of 0
// means the row lacks that cell.
struct CellExpectation {
    const char* name;
    const MemoryCellTable* table;
    int cell;
};

// One row of the map, sampled: memories and cells not listed here go unchecked for this row.
struct RowCase {
    int typeIndex;
    std::vector<MemoryExpectation> memories;
    std::vector<CellExpectation> cells;
};

// Values read off the memory-map table by hand, different columns for each row; an absent
// memory or cell is {0, 0} or 0.
const std::vector<RowCase> kRows = {
    {0,
     {{"Ram", DeviceMemory::Ram, {0xE1, 0x0C}},
      {"Limit", DeviceMemory::Limit, {0x9F, 0x0A}},
      {"Imp", DeviceMemory::Imp, {0x85, 0x56}},
      {"Totals", DeviceMemory::Totals, {0, 0}}},
     {{"FlowLimitsCell", &FlowLimitsCell, 0x78},
      {"CurBlockCell", &CurBlockCell, 0x128},
      {"ColdSourceCell", &ColdSourceCell, 0},
      {"P1CellC", &P1CellC, 0x11}}},
    {2,
     {{"Eeprom", DeviceMemory::Eeprom, {0x87, 0x52}}, {"Aux", DeviceMemory::Aux, {0xE0, 0x0A}}},
     {{"ColdTempCell", &ColdTempCell, 0x92},
      {"ColdSourceCell", &ColdSourceCell, 0x47},
      {"TColdCell", &TColdCell, 0x48},
      {"DTMinCell", &DTMinCell, 0x51},
      {"SchemeRamCell", &SchemeRamCell, 0x8F}}},
    {6,
     {{"Eeprom", DeviceMemory::Eeprom, {0x87, 0x50}},
      {"Imp", DeviceMemory::Imp, {0x9F, 0x0B}},
      {"P1", DeviceMemory::P1, {0x9F, 0x0B}}},
     {{"AuxCell", &AuxCell, 0xBC},
      {"ImpCell", &ImpCell, 0xA0},
      {"P1CellC", &P1CellC, 0x03},
      {"CurBlockCell", &CurBlockCell, 0x128}}},
    {7,
     {{"Ram", DeviceMemory::Ram, {0xE1, 0x0C}},
      {"Imp", DeviceMemory::Imp, {0x87, 0x50}},
      {"P1", DeviceMemory::P1, {0x87, 0x0C}},
      {"Aux", DeviceMemory::Aux, {0, 0}},
      {"Limit", DeviceMemory::Limit, {0, 0}}},
     {{"FlagsCell", &FlagsCell, 0x03},
      {"Scheme2Cell", &Scheme2Cell, 0x04},
      {"Scheme3Cell", &Scheme3Cell, 0x05},
      {"ImpCell", &ImpCell, 0x10D0},
      {"FlowLimitsCell", &FlowLimitsCell, 0}}},
    {8,
     {{"Ram", DeviceMemory::Ram, {0xEF, 0x0C}},
      {"Eeprom", DeviceMemory::Eeprom, {0x88, 0x52}},
      {"Limit", DeviceMemory::Limit, {0x88, 0x0C}}},
     {{"SchemeCell", &SchemeCell, 0x56},
      {"FlowLimitsCell", &FlowLimitsCell, 0x1420},
      {"ImpCell", &ImpCell, 0x1468},
      {"P1CellA", &P1CellA, 0x40},
      {"DGMaxCell", &DGMaxCell, 0}}},
    {9,
     {{"Aux", DeviceMemory::Aux, {0xEF, 0x0C}}, {"Clock", DeviceMemory::Clock, {0x40, 0x68}}},
     {{"ImpCell", &ImpCell, 0x147C},
      {"T3Cell", &T3Cell, 0x41},
      {"NarabCell", &NarabCell, 0x44},
      {"P1CellB", &P1CellB, 0x42}}},
    {10,
     {{"Totals", DeviceMemory::Totals, {0x87, 0x50}},
      {"Eeprom", DeviceMemory::Eeprom, {0x88, 0x51}},
      {"Imp", DeviceMemory::Imp, {0x88, 0x51}},
      {"Aux", DeviceMemory::Aux, {0, 0}}},
     {{"ColdTempCell", &ColdTempCell, 0xA6},
      {"SchemeRamCell", &SchemeRamCell, 0x9D},
      {"SchemeCell", &SchemeCell, 0x23},
      {"SchemeOpt1Cell", &SchemeOpt1Cell, 0x09},
      {"SchemeOpt2Cell", &SchemeOpt2Cell, 0x0A},
      {"SchemeOpt3Cell", &SchemeOpt3Cell, 0x0B},
      {"PSensorCell", &PSensorCell, 0x08},
      {"DGMaxCell", &DGMaxCell, 0x0B},
      {"TColdCell", &TColdCell, 0x0C},
      {"DTMinCell", &DTMinCell, 0x15},
      {"ImpCell", &ImpCell, 0x10E0}}},
    {11,
     {{"Ram", DeviceMemory::Ram, {0xE1, 0x0C}},
      {"Imp", DeviceMemory::Imp, {0x87, 0x52}},
      {"P1", DeviceMemory::P1, {0, 0}}},
     {{"CurBlockCell", &CurBlockCell, 0},
      {"ColdTempCell", &ColdTempCell, 0x8B},
      {"SchemeRamCell", &SchemeRamCell, 0x8B},
      {"ImpCell", &ImpCell, 0x67},
      {"Sensor1Cell", &Sensor1Cell, 0}}},
    {12,
     {{"Eeprom", DeviceMemory::Eeprom, {0x88, 0x52}}, {"P1", DeviceMemory::P1, {0x88, 0x0C}}},
     {{"DGMaxCell", &DGMaxCell, 0x14C7},
      {"FlowLimitsCell", &FlowLimitsCell, 0x1440},
      {"ImpCell", &ImpCell, 0x14B0},
      {"SchemeCell", &SchemeCell, 0x53},
      {"Sensor4Cell", &Sensor4Cell, 0x270}}},
    {13,
     {{"Clock", DeviceMemory::Clock, {0x40, 0x68}}, {"Limit", DeviceMemory::Limit, {0x88, 0x0C}}},
     {{"DGMaxCell", &DGMaxCell, 0x16C7},
      {"FlowLimitsCell", &FlowLimitsCell, 0x1640},
      {"ImpCell", &ImpCell, 0x16B0},
      {"Sensor2Cell", &Sensor2Cell, 0x250},
      {"Sensor3Cell", &Sensor3Cell, 0x260}}},
};

// gtest finds this overload by argument-dependent lookup and prints failing parameters as "row N"
// instead of a byte dump.
void PrintTo(const RowCase& row, std::ostream* out) { *out << "row " << row.typeIndex; }

// An empty fixture that exists only to carry the RowCase parameter.
class MemoryMapRow : public ::testing::TestWithParam<RowCase> {};

// The two halves of each address are compared separately, so a failure says which half differs.
TEST_P(MemoryMapRow, HoldsTheTranscribedCells) {
    const RowCase& row = GetParam();
    for (const MemoryExpectation& expected : row.memories) {
        const MemoryAddress actual = MemoryOf(expected.memory, row.typeIndex);
        EXPECT_EQ(actual.devType, expected.address.devType) << expected.name << " device type";
        EXPECT_EQ(actual.devAddr, expected.address.devAddr) << expected.name << " device address";
    }
    for (const CellExpectation& expected : row.cells) {
        EXPECT_EQ(CellOf(*expected.table, row.typeIndex), expected.cell) << expected.name;
    }
}

// Names each instance after its type index, for example Row7. gtest needs unique names, so two
// RowCases sharing a typeIndex would clash.
INSTANTIATE_TEST_SUITE_P(Rows, MemoryMapRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return "Row" + std::to_string(info.param.typeIndex);
                         });

// The byte tables, read below by raw index rather than through MemoryOf, so the emptiness check
// sees the stored entries themselves.
const std::vector<const MemoryByteTable*> kByteTables = {
    &ClockDevType, &ClockDevAddr, &RamDevType, &RamDevAddr,   &EepromDevType,
    &EepromDevAddr, &TotalsDevType, &TotalsDevAddr, &AuxDevType, &AuxDevAddr,
    &LimitDevType, &ImpDevType,   &ImpDevAddr,    &P1DevType,  &P1DevAddr};

// The cell tables, read the same raw way as the byte tables above.
const std::vector<const MemoryCellTable*> kCellTables = {
    &CurBlockCell,   &ColdTempCell,   &SchemeRamCell,  &FlagsCell,   &ColdSourceCell,
    &TColdCell,      &DTMinCell,      &NarabCell,      &T3Cell,      &P1CellA,
    &P1CellB,        &SchemeCell,     &Scheme2Cell,    &Scheme3Cell, &SchemeOpt1Cell,
    &SchemeOpt2Cell, &SchemeOpt3Cell, &PSensorCell,    &DGMaxCell,   &Sensor1Cell,
    &Sensor2Cell,    &Sensor3Cell,    &Sensor4Cell,    &FlowLimitsCell, &AuxCell,
    &ImpCell,        &P1CellC};

// These rows must hold 0 in every byte and cell table. Because rows up to 19 are indexed directly
// with operator[], every listed table must have at least 20 entries.
TEST(MemoryMap, RowsNoCallerSelectsAreEmptyInEveryTable) {
    for (int row : {1, 3, 4, 5, 14, 15, 16, 17, 18, 19}) {
        for (const MemoryByteTable* table : kByteTables) EXPECT_EQ((*table)[row], 0) << "row " << row;
        for (const MemoryCellTable* table : kCellTables) EXPECT_EQ((*table)[row], 0) << "row " << row;
    }
}

// Covers every row from 0 to kTypeIndexCount - 1. A nonzero Totals address must appear only on
// kTypeIndexSeriesU, and nonzero Scheme2Cell and Scheme3Cell only on kTypeIndexRegMode and
// kTypeIndexSeriesU. This agrees with kRows, where row 10 has Totals {0x87, 0x50} and row 7 has
// Scheme2Cell 0x04.
TEST(MemoryMap, OnlyTheUSeriesRowHasTotalsAndOnlyRows7And10HaveCircuit2And3Schemes) {
    for (int row = 0; row < kTypeIndexCount; ++row) {
        EXPECT_EQ(MemoryOf(DeviceMemory::Totals, row) != MemoryAddress{}, row == kTypeIndexSeriesU)
            << "row " << row;
        const bool separateSchemes = row == kTypeIndexRegMode || row == kTypeIndexSeriesU;
        EXPECT_EQ(CellOf(Scheme2Cell, row) != 0, separateSchemes) << "row " << row;
        EXPECT_EQ(CellOf(Scheme3Cell, row) != 0, separateSchemes) << "row " << row;
    }
}

// Out-of-range indexes on both sides, including a negative one, must give the default
// MemoryAddress and cell 0 through MemoryOf and CellOf.
TEST(MemoryMap, RowOutsideTheTablesReadsAsAbsent) {
    for (int row : {-1, kTypeIndexCount, 1000}) {
        EXPECT_EQ(MemoryOf(DeviceMemory::Clock, row), MemoryAddress{});
        EXPECT_EQ(CellOf(ImpCell, row), 0);
    }
}

}  // namespace
