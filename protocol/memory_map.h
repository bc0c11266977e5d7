#pragma once
// Where each series of meter keeps its data. Every table has one entry per `typeIndex`; a
// device type table pairs with its device address table to name a memory (the two bytes with
// which GetData addresses it), and a cell table gives a cell in such a memory. An entry of 0 is
// a memory or cell that the series does not have. Nothing else in the program knows where a
// series keeps its data, and nothing ever writes these tables.

#include <array>
#include <cstdint>

inline constexpr int kTypeIndexCount = 20;

// The rows the read sequence and the device readers select.
inline constexpr int kTypeIndexSeriesJ = 0;
inline constexpr int kTypeIndexSeriesJW = 2;  // the device has identification word 2
inline constexpr int kTypeIndexSeriesG = 6;
inline constexpr int kTypeIndexRegMode = 7;
inline constexpr int kTypeIndexSeriesL = 8;
inline constexpr int kTypeIndexSeriesF = 9;
inline constexpr int kTypeIndexSeriesU = 10;
inline constexpr int kTypeIndexVolumeOnly = 11;
inline constexpr int kTypeIndexSeriesF5 = 12;
inline constexpr int kTypeIndexSeriesG5 = 13;
inline constexpr int kTypeIndexSeriesF7 = 14;  // reads fixed cells of its own; every table is 0 here

using MemoryByteTable = std::array<std::uint8_t, kTypeIndexCount>;
using MemoryCellTable = std::array<int, kTypeIndexCount>;

// Memories: device type and device address tables.
extern const MemoryByteTable ClockDevType;
extern const MemoryByteTable ClockDevAddr;
extern const MemoryByteTable RamDevType;
extern const MemoryByteTable RamDevAddr;
extern const MemoryByteTable EepromDevType;
extern const MemoryByteTable EepromDevAddr;
extern const MemoryByteTable TotalsDevType;
extern const MemoryByteTable TotalsDevAddr;
extern const MemoryByteTable AuxDevType;
extern const MemoryByteTable AuxDevAddr;
extern const MemoryByteTable LimitDevType;  // pairs with AuxDevAddr
extern const MemoryByteTable ImpDevType;
extern const MemoryByteTable ImpDevAddr;
extern const MemoryByteTable P1DevType;
extern const MemoryByteTable P1DevAddr;

// Cells.
extern const MemoryCellTable CurBlockCell;
extern const MemoryCellTable ColdTempCell;
extern const MemoryCellTable SchemeRamCell;
extern const MemoryCellTable FlagsCell;
extern const MemoryCellTable ColdSourceCell;
extern const MemoryCellTable TColdCell;
extern const MemoryCellTable DTMinCell;
extern const MemoryCellTable NarabCell;
extern const MemoryCellTable T3Cell;
extern const MemoryCellTable P1CellA;
extern const MemoryCellTable P1CellB;
extern const MemoryCellTable SchemeCell;
extern const MemoryCellTable Scheme2Cell;
extern const MemoryCellTable Scheme3Cell;
extern const MemoryCellTable SchemeOpt1Cell;
extern const MemoryCellTable SchemeOpt2Cell;
extern const MemoryCellTable SchemeOpt3Cell;
extern const MemoryCellTable PSensorCell;
extern const MemoryCellTable DGMaxCell;
extern const MemoryCellTable Sensor1Cell;
extern const MemoryCellTable Sensor2Cell;
extern const MemoryCellTable Sensor3Cell;
extern const MemoryCellTable Sensor4Cell;
extern const MemoryCellTable FlowLimitsCell;
extern const MemoryCellTable AuxCell;
extern const MemoryCellTable ImpCell;
extern const MemoryCellTable P1CellC;

// The memories by role, each a fixed pairing of a device type table with an address table.
enum class DeviceMemory { Clock, Ram, Eeprom, Totals, Aux, Limit, Imp, P1 };

struct MemoryAddress {
    std::uint8_t devType = 0;
    std::uint8_t devAddr = 0;
    friend bool operator==(const MemoryAddress&, const MemoryAddress&) = default;
};

// The device type and address of a memory in the row; {0, 0} when the series has no such
// memory or the row is outside 0 to 19.
MemoryAddress MemoryOf(DeviceMemory memory, int typeIndex);

// The entry of a cell table in the row; 0 when the row is outside 0 to 19.
int CellOf(const MemoryCellTable& table, int typeIndex);
