/*
 * Holds one entry per row of the memory map for each memory and each memory cell, and answers
 * lookups by row. Each table is built at compile time from the ten filled rows. MemoryOf picks a
 * memory's device type and address tables; CellOf reads one cell table. An out-of-range row, an
 * unknown memory, or a series without that memory or cell all come back as zero entries or an
 * empty address.
 */
#include "protocol/memory_map.h"

namespace {

// The rows that hold entries, in the order of the arguments below; every other row is 0.
constexpr std::array<int, 10> kFilledRows = {0, 2, 6, 7, 8, 9, 10, 11, 12, 13};

// Scatters the entries to their rows: entries[i] goes to row kFilledRows[i], so entries[2] lands
// in row 6, and the value-initialized rest stays 0. kTypeIndexCount must exceed 13 for this to be
// a constant expression.
template <typename T>
constexpr std::array<T, kTypeIndexCount> Row(std::array<T, kFilledRows.size()> entries) {
    std::array<T, kTypeIndexCount> table{};
    for (std::size_t i = 0; i < kFilledRows.size(); ++i) table[kFilledRows[i]] = entries[i];
    return table;
}

// The parameters follow the columns of the tables below, one per filled row, in the order of
// kFilledRows.
constexpr MemoryByteTable Bytes(std::uint8_t r0, std::uint8_t r2, std::uint8_t r6, std::uint8_t r7,
                                std::uint8_t r8, std::uint8_t r9, std::uint8_t r10, std::uint8_t r11,
                                std::uint8_t r12, std::uint8_t r13) {
    return Row<std::uint8_t>({r0, r2, r6, r7, r8, r9, r10, r11, r12, r13});
}

constexpr MemoryCellTable Cells(int r0, int r2, int r6, int r7, int r8, int r9, int r10, int r11,
                                int r12, int r13) {
    return Row<int>({r0, r2, r6, r7, r8, r9, r10, r11, r12, r13});
}

constexpr int no = 0;  // the series has no such memory or cell

}  // namespace

// clang-format off
//                                                     row 0   row 2   row 6   row 7   row 8   row 9   row 10  row 11  row 12  row 13
constinit const MemoryByteTable ClockDevType   = Bytes(0x40,   0x40,   0x40,   0x40,   0x40,   0x40,   0x40,   0x40,   0x40,   0x40);
// The clock type and address are the same in every filled row.
constinit const MemoryByteTable ClockDevAddr   = Bytes(0x68,   0x68,   0x68,   0x68,   0x68,   0x68,   0x68,   0x68,   0x68,   0x68);
constinit const MemoryByteTable RamDevType     = Bytes(0xE1,   0xE1,   0xE1,   0xE1,   0xEF,   0xEF,   0xEF,   0xE1,   0xEF,   0xEF);
constinit const MemoryByteTable RamDevAddr     = Bytes(0x0C,   0x0C,   0x0C,   0x0C,   0x0C,   0x0C,   0x0C,   0x0C,   0x0C,   0x0C);
constinit const MemoryByteTable EepromDevType  = Bytes(0x87,   0x87,   0x87,   0x87,   0x88,   0x88,   0x88,   0x87,   0x88,   0x88);
// The EEPROM address differs between rows even where the type is the same, for example rows 0 and
// 6.
constinit const MemoryByteTable EepromDevAddr  = Bytes(0x52,   0x52,   0x50,   0x50,   0x52,   0x52,   0x51,   0x52,   0x52,   0x52);
// Only row 10 has a totals memory; every other row gets 0 for both its type and its address.
constinit const MemoryByteTable TotalsDevType  = Bytes(no,     no,     no,     no,     no,     no,     0x87,   no,     no,     no);
constinit const MemoryByteTable TotalsDevAddr  = Bytes(no,     no,     no,     no,     no,     no,     0x50,   no,     no,     no);
// Rows 7, 10 and 11 have no aux memory.
constinit const MemoryByteTable AuxDevType     = Bytes(0xE0,   0xE0,   0xE0,   no,     0xEF,   0xEF,   no,     no,     0xEF,   0xEF);
constinit const MemoryByteTable AuxDevAddr     = Bytes(0x0A,   0x0A,   0x0A,   no,     0x0C,   0x0C,   no,     no,     0x0C,   0x0C);
constinit const MemoryByteTable LimitDevType   = Bytes(0x9F,   0x9F,   0x9F,   no,     0x88,   0x88,   no,     no,     0x88,   0x88);
constinit const MemoryByteTable ImpDevType     = Bytes(0x85,   0x85,   0x9F,   0x87,   0x88,   0x88,   0x88,   0x87,   0x88,   0x88);
constinit const MemoryByteTable ImpDevAddr     = Bytes(0x56,   0x56,   0x0B,   0x50,   0x52,   0x52,   0x51,   0x52,   0x52,   0x52);
constinit const MemoryByteTable P1DevType      = Bytes(0x9F,   0x9F,   0x9F,   0x87,   0x88,   0x88,   0x88,   no,     0x88,   0x88);
constinit const MemoryByteTable P1DevAddr      = Bytes(0x0A,   0x0A,   0x0B,   0x0C,   0x0C,   0x0C,   0x0C,   no,     0x0C,   0x0C);

// Row 11 has no current-values block cell.
constinit const MemoryCellTable CurBlockCell   = Cells(0x128,  0x500,  0x128,  0x500,  0x500,  0x500,  0x500,  no,     0x500,  0x500);
constinit const MemoryCellTable ColdTempCell   = Cells(0xDF,   0x92,   0xDF,   0x9C,   0x90,   0x90,   0xA6,   0x8B,   0x90,   0x90);
constinit const MemoryCellTable SchemeRamCell  = Cells(0xDD,   0x8F,   0xDD,   0x9C,   0x8D,   0x8D,   0x9D,   0x8B,   0x8D,   0x8D);
// Row 11 has no flags cell, so CellOf gives 0 for it.
constinit const MemoryCellTable FlagsCell      = Cells(0x45,   0x45,   0x45,   0x03,   0x43,   0x43,   0x03,   no,     0x43,   0x43);
constinit const MemoryCellTable ColdSourceCell = Cells(no,     0x47,   no,     0x07,   0x45,   0x45,   0x07,   no,     0x45,   0x45);
constinit const MemoryCellTable TColdCell      = Cells(0x47,   0x48,   0x47,   0x08,   0x46,   0x46,   0x0C,   no,     0x46,   0x46);
constinit const MemoryCellTable DTMinCell      = Cells(0x50,   0x51,   0x50,   0x11,   0x4F,   0x4F,   0x15,   no,     0x4F,   0x4F);
constinit const MemoryCellTable NarabCell      = Cells(0x46,   0x46,   0x46,   0x06,   0x44,   0x44,   0x06,   no,     0x44,   0x44);
constinit const MemoryCellTable T3Cell         = Cells(0x43,   0x43,   0x43,   0x01,   0x41,   0x41,   0x01,   no,     0x41,   0x41);
constinit const MemoryCellTable P1CellA        = Cells(0x42,   0x42,   0x42,   no,     0x40,   0x40,   no,     no,     0x40,   0x40);
constinit const MemoryCellTable P1CellB        = Cells(0x44,   0x44,   0x44,   0x02,   0x42,   0x42,   0x02,   no,     0x42,   0x42);
constinit const MemoryCellTable SchemeCell     = Cells(no,     no,     no,     no,     0x56,   0x56,   0x23,   no,     0x53,   0x53);
constinit const MemoryCellTable Scheme2Cell    = Cells(no,     no,     no,     0x04,   no,     no,     0x04,   no,     no,     no);
constinit const MemoryCellTable Scheme3Cell    = Cells(no,     no,     no,     0x05,   no,     no,     0x05,   no,     no,     no);
constinit const MemoryCellTable SchemeOpt1Cell = Cells(no,     no,     no,     no,     no,     no,     0x09,   no,     no,     no);
constinit const MemoryCellTable SchemeOpt2Cell = Cells(no,     no,     no,     no,     no,     no,     0x0A,   no,     no,     no);
constinit const MemoryCellTable SchemeOpt3Cell = Cells(no,     no,     no,     no,     no,     no,     0x0B,   no,     no,     no);
constinit const MemoryCellTable PSensorCell    = Cells(no,     no,     no,     no,     no,     no,     0x08,   no,     no,     no);
constinit const MemoryCellTable DGMaxCell      = Cells(no,     no,     no,     no,     no,     no,     0x0B,   no,     0x14C7, 0x16C7);
constinit const MemoryCellTable Sensor1Cell    = Cells(0x240,  0x240,  0x240,  0x240,  0x240,  0x240,  0x240,  no,     0x240,  0x240);
constinit const MemoryCellTable Sensor2Cell    = Cells(0x250,  0x250,  0x250,  0x250,  0x250,  0x250,  0x250,  no,     0x250,  0x250);
constinit const MemoryCellTable Sensor3Cell    = Cells(0x260,  0x260,  0x260,  0x260,  0x260,  0x260,  0x260,  no,     0x260,  0x260);
constinit const MemoryCellTable Sensor4Cell    = Cells(0x270,  0x270,  0x270,  0x270,  0x270,  0x270,  0x270,  no,     0x270,  0x270);
// Rows 12 and 13 share most cells but differ here and in ImpCell and DGMaxCell.
constinit const MemoryCellTable FlowLimitsCell = Cells(0x78,   0x78,   0x78,   no,     0x1420, 0x1420, no,     no,     0x1440, 0x1640);
constinit const MemoryCellTable AuxCell        = Cells(0xBB,   0xBB,   0xBC,   no,     0xBB,   0xBB,   no,     no,     0xBB,   0xBB);
// Every filled row has an imp cell.
constinit const MemoryCellTable ImpCell        = Cells(0x05,   0x05,   0xA0,   0x10D0, 0x1468, 0x147C, 0x10E0, 0x67,   0x14B0, 0x16B0);
// Only rows 0, 2 and 6 have this cell.
constinit const MemoryCellTable P1CellC        = Cells(0x11,   0x11,   0x03,   no,     no,     no,     no,     no,     no,     no);
// clang-format on

namespace {

// The two tables of one memory; TablesOf leaves both pointers null for a memory it does not know.
struct MemoryTables {
    const MemoryByteTable* devType;
    const MemoryByteTable* devAddr;
};

MemoryTables TablesOf(DeviceMemory memory) {
    switch (memory) {
        case DeviceMemory::Clock: return {&ClockDevType, &ClockDevAddr};
        case DeviceMemory::Ram: return {&RamDevType, &RamDevAddr};
        case DeviceMemory::Eeprom: return {&EepromDevType, &EepromDevAddr};
        case DeviceMemory::Totals: return {&TotalsDevType, &TotalsDevAddr};
        case DeviceMemory::Aux: return {&AuxDevType, &AuxDevAddr};
        case DeviceMemory::Limit: return {&LimitDevType, &AuxDevAddr};
        case DeviceMemory::Imp: return {&ImpDevType, &ImpDevAddr};
        case DeviceMemory::P1: return {&P1DevType, &P1DevAddr};
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {nullptr, nullptr};
}

// Guards every table index, since std::array's operator[] does no bounds check.
bool IsRow(int typeIndex) { return typeIndex >= 0 && typeIndex < kTypeIndexCount; }

}  // namespace

MemoryAddress MemoryOf(DeviceMemory memory, int typeIndex) {
    const MemoryTables tables = TablesOf(memory);
    // A bad row or an unknown memory gives an empty address. A known memory that the series lacks
    // returns its table's 0 entries instead: Totals for row 8 gives type 0 and address 0, while
    // row 10 gives 0x87 and 0x50.
    if (!IsRow(typeIndex) || tables.devType == nullptr) return {};
    return {(*tables.devType)[typeIndex], (*tables.devAddr)[typeIndex]};
}

int CellOf(const MemoryCellTable& table, int typeIndex) {
    // A bad row gives 0, the same value the tables use for a missing cell, so callers cannot tell
    // the two apart; FlagsCell for row 7 gives 0x03.
    return IsRow(typeIndex) ? table[typeIndex] : 0;
}
