/*
 * Shared helpers for the meter reader classes. They read memory blocks at addresses chosen by the
 * reader's typeIndex, fetch the device number by archive command, store the BCD clock and decode
 * raw values at offsets in a block. ReadClockAndCurrentBlock reads the clock and two RAM blocks in
 * one call. Flo32, Flo24 and Int24 then pick values out of them, and ApplyColdWaterRule chooses
 * where the cold-water temperature comes from.
 */
#include "protocol/device_baseclass.h"

#include <algorithm>
#include <bit>

#include "protocol/archive_protocol.h"
#include "protocol/data_link.h"
#include "protocol/value_codings.h"

namespace {

constexpr double kInternalUnitsFactor = 3515625.0;
constexpr int kClockYearBase = 2000;

// The `size` bytes of a value at `at`, as DecodeDeviceValue takes them; bytes past the block
// count as zero.
uint32_t RawAt(std::span<const uint8_t> block, size_t at, size_t size) {
    // For example, a 3-byte value at offset 10 of a 12-byte block loads the two bytes left, and a
    // value at offset 12 reads as 0.
    if (at >= block.size()) return 0;
    return LoadDeviceRaw(block.data() + at, std::min(size, block.size() - at));
}

}  // namespace

// Multiplies in double and narrows to float once.
float DeviceBaseClass::Scale(float x) { return static_cast<float>(static_cast<double>(x) * kInternalUnitsFactor); }

int DeviceBaseClass::BcdToInt(uint8_t value) { return ::BcdToInt(value); }

bool DeviceBaseClass::ReadDeviceNumber(std::string& number) {
    if (SendArchiveCommand(port, kArchiveCommandDeviceNumber) != kArchiveAccepted) return false;
    // The length byte may announce any block up to 255 bytes: receive it whole, then keep the
    // number's own length.
    std::array<uint8_t, kMaxBlock8> block{};
    int length = 0;
    if (!ReadRecordBlock(port, block, length, false)) return false;
    // The number is cut to kMaxDeviceNumberLength even when the block was longer. An end block of
    // length 0 still returns true, with an empty number.
    number = DeviceNumberUtf8(block.data(), std::min(static_cast<size_t>(length), kMaxDeviceNumberLength));
    return true;
}

bool DeviceBaseClass::Read(DeviceMemory memory, int cell, int count, std::span<uint8_t> buffer) {
    // MemoryOf turns the memory kind and this reader's typeIndex into the type and address bytes
    // that GetData sends.
    const MemoryAddress address = MemoryOf(memory, typeIndex);
    return GetData(port, address.devType, address.devAddr, cell, count, buffer);
}

void DeviceBaseClass::StoreClock(TAllCurData* data, uint8_t minute, uint8_t hour, uint8_t day, uint8_t month,
                                 uint8_t year) {
    data->Minute = static_cast<uint8_t>(BcdToInt(minute));
    data->Hour = static_cast<uint8_t>(BcdToInt(hour));
    data->Day = static_cast<uint8_t>(BcdToInt(day));
    data->Month = static_cast<uint8_t>(BcdToInt(month));
    // The year is two BCD digits added to 2000, so 0x15 reads as 15 and is stored as 2000 + 15.
    data->Year = static_cast<uint16_t>(kClockYearBase + BcdToInt(year));
}

bool DeviceBaseClass::ReadClockAndCurrentBlock(TAllCurData* data, int clockCell, std::span<uint8_t> block,
                                               std::array<uint8_t, 3>& coldTemp) {
    std::array<uint8_t, 6> clock{};
    if (!Read(DeviceMemory::Clock, clockCell, static_cast<int>(clock.size()), clock)) return false;
    // The six clock bytes hold minute, hour, then a byte that is not stored, then day, month and
    // year.
    StoreClock(data, clock[0], clock[1], clock[3], clock[4], clock[5]);
    // Stops at the first failed read, and the clock fields of data are already set by then.
    return Read(DeviceMemory::Ram, CellOf(CurBlockCell, typeIndex), static_cast<int>(block.size()), block) &&
           Read(DeviceMemory::Ram, CellOf(ColdTempCell, typeIndex), static_cast<int>(coldTemp.size()), coldTemp);
}

void DeviceBaseClass::ApplyColdWaterRule(TAllCurData* data, uint8_t settingsFlags, std::span<const uint8_t> coldTemp) {
    // Flag bit 1 takes the separately read cold-water value. Otherwise bit 2 picks system 1's
    // third temperature channel, and with neither bit set its second channel is used.
    if (settingsFlags & 0x02) {
        data->ColdWaterTemp = Flo24(coldTemp, 0);
    } else if (settingsFlags & 0x04) {
        data->ColdWaterTemp = data->Values[0][kCurTemperature + 2];
    } else {
        data->ColdWaterTemp = data->Values[0][kCurTemperature + 1];
    }
}

float DeviceBaseClass::Flo32(std::span<const uint8_t> block, size_t at) {
    return std::bit_cast<float>(DecodeDeviceValue(RawAt(block, at, 4), kFormatFlo32));
}

float DeviceBaseClass::Flo24(std::span<const uint8_t> block, size_t at) {
    return std::bit_cast<float>(DecodeDeviceValue(RawAt(block, at, 3), kFormatFlo24));
}

uint32_t DeviceBaseClass::Int24(std::span<const uint8_t> block, size_t at) {
    return DecodeDeviceValue(RawAt(block, at, 3), kFormatInt24);
}

// Divides in long double and rounds to float once, at the end.
float DeviceBaseClass::Divide(long double numerator, long double divisor) {
    return static_cast<float>(numerator / divisor);
}

// Adds in long double and rounds once, instead of rounding the whole part to float first and then
// rounding the sum again.
float DeviceBaseClass::Sum(uint32_t whole, float fraction) {
    return static_cast<float>(static_cast<long double>(whole) + static_cast<long double>(fraction));
}
