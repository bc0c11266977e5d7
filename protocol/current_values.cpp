/*
 * Picks a reader class from the meter's identification words and drives one reading. Word 1 is
 * read from cell 0x4000 and, when word 1 says it exists, word 2 from cell 0x4004. Then the chosen
 * reader fills the current values and the totals. Each word comes through GetData as four bytes
 * decoded in the 32-bit integer format.
 */
#include "protocol/current_values.h"

#include <array>

#include "protocol/data_link.h"
#include "protocol/device_f5_g5.h"
#include "protocol/device_f7.h"
#include "protocol/device_jw_ju.h"
#include "protocol/device_u837.h"
#include "protocol/value_codings.h"

namespace {

constexpr uint8_t kIdentDevType = 0xE1;
constexpr uint8_t kIdentDevAddr = 0x0C;
constexpr int kIdentWord1Cell = 0x4000;
constexpr int kIdentWord2Cell = 0x4004;
constexpr uint32_t kHasIdentWord2Bit = 1u << 3;

constexpr uint32_t kPlatformF7Bit = 1u << 8;
constexpr uint32_t kSeriesF5G5Bits = (1u << 0) | (1u << 2) | (1u << 6) | (1u << 7);
constexpr uint32_t kSeriesUBit = 1u << 3;

bool ReadIdentWord(Port* port, int cell, uint32_t& word) {
    std::array<uint8_t, 4> bytes{};
    if (!GetData(port, kIdentDevType, kIdentDevAddr, cell, static_cast<int>(bytes.size()), bytes)) return false;
    word = DecodeDeviceValue(LoadDeviceRaw(bytes.data(), bytes.size()), kFormatInt32);
    return true;
}

}  // namespace

std::unique_ptr<DeviceBaseClass> CreateDeviceReader(Port* port, uint32_t identWord2) {
    // Order matters: a word with bit 8 and a series bit still gets the F7 reader, for example
    // 0x109 goes to Device_F7 and not to Device_F5_G5.
    if (identWord2 & kPlatformF7Bit) return std::make_unique<Device_F7>(port, identWord2);
    if (identWord2 & kSeriesF5G5Bits) return std::make_unique<Device_F5_G5>(port, identWord2);
    if (identWord2 & kSeriesUBit) return std::make_unique<Device_U837>(port, identWord2);
    return std::make_unique<Device_JW_JU>(port, identWord2);
}

bool ReadCurrentValues(Port* port, TAllCurData* current, TAllTotalData* totals) {
    if (port == nullptr || current == nullptr || totals == nullptr) return false;
    *current = TAllCurData{};
    *totals = TAllTotalData{};

    uint32_t word1 = 0;
    if (!ReadIdentWord(port, kIdentWord1Cell, word1)) return false;
    // Only the low 16 bits of word 1 are tested for bit 3. Without word 2 no reader is made, and
    // the zeroed records count as a successful reading.
    if ((word1 & 0xFFFF & kHasIdentWord2Bit) == 0) return true;
    uint32_t word2 = 0;
    if (!ReadIdentWord(port, kIdentWord2Cell, word2)) return false;

    const std::unique_ptr<DeviceBaseClass> reader = CreateDeviceReader(port, word2);
    // The totals are read only when the current values came, since && stops at the first false.
    return reader->ReadCurrent(current) && reader->ReadTotals(totals);
}
