#pragma once
// The reader classes: one per memory layout of the meter series, each knowing where its series
// keeps the current values and totals, how they are coded and how they are scaled. A reader
// lives for one reading: created with the caller's open line and identification word 2, used
// for ReadCurrent and (after it succeeded) ReadTotals, then destroyed. It keeps no state
// between readings, does not own the line and shows nothing.
//
// Every failed exchange ends the operation with false at once; whatever the record got before
// stays in it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ports/port.h"
#include "protocol/device_records.h"
#include "protocol/memory_map.h"

// A device number is at most this many characters; a longer answer is cut to it.
inline constexpr size_t kMaxDeviceNumberLength = 19;

class DeviceBaseClass {
public:
    DeviceBaseClass(Port* port, uint32_t flags, int typeIndex) : port(port), flags(flags), typeIndex(typeIndex) {}
    virtual ~DeviceBaseClass() = default;
    DeviceBaseClass(const DeviceBaseClass&) = delete;
    DeviceBaseClass& operator=(const DeviceBaseClass&) = delete;

    virtual bool ReadCurrent(TAllCurData* data) = 0;
    virtual bool ReadTotals(TAllTotalData* data) = 0;

    // The meter keeps flows and heat power in internal units; this turns them into m³/h, t/h
    // and Gcal/h (the product is exact in double, then rounded to single once).
    static float Scale(float x);
    static int BcdToInt(uint8_t value);

    // Archive command 8 and its one answer block. The text is the block's bytes up to the first
    // zero byte, at most kMaxDeviceNumberLength of them, taken as code page 1251 and held as
    // UTF-8. On any failure: false and `number` unchanged.
    bool ReadDeviceNumber(std::string& number);

    int TypeIndex() const { return typeIndex; }

protected:
    // GetData from the memory of this class's row.
    bool Read(DeviceMemory memory, int cell, int count, std::span<uint8_t> buffer);
    static void StoreClock(TAllCurData* data, uint8_t minute, uint8_t hour, uint8_t day, uint8_t month,
                           uint8_t year);
    // The opening reads of the series with a memory map row: the clock from `clockCell`
    // (stored at once), the current-values block and the measured cold-water temperature.
    bool ReadClockAndCurrentBlock(TAllCurData* data, int clockCell, std::span<uint8_t> block,
                                  std::array<uint8_t, 3>& coldTemp);
    // Where the cold-water temperature of a one-system meter comes from, by its settings flags
    // byte: bit 1 the measured value, else bit 2 t3 of system 1, else t2 of system 1.
    static void ApplyColdWaterRule(TAllCurData* data, uint8_t settingsFlags, std::span<const uint8_t> coldTemp);

    // Values inside a received block, `at` counting from its first byte.
    static float Flo32(std::span<const uint8_t> block, size_t at);
    static float Flo24(std::span<const uint8_t> block, size_t at);
    static uint32_t Int24(std::span<const uint8_t> block, size_t at);
    // Divisions and sums are done in extended precision and rounded to single once.
    static float Divide(long double numerator, long double divisor);
    static float Sum(uint32_t whole, float fraction);
    // The meters count their operating times in minutes.
    static constexpr long double kMinutesPerHour = 60;

    Port* port;
    uint32_t flags;  // identification word 2
    int typeIndex;   // row of the memory map
};
