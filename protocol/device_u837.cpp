/*
 * Decodes the U series: three heat systems of two channels each, from one current-values block and
 * one block in the series' separate totals memory. Besides the clock and the block, ReadCurrent
 * reads one flags byte per system and one cold-source byte, and uses both to choose each system's
 * t3. ReadTotals reports no operating time.
 */
#include "protocol/device_u837.h"

namespace {

constexpr int kSystems = 3;
constexpr int kChannels = 2;
constexpr int kCurrentBlockBytes = 116;
constexpr int kClockCell = 3;  // this series keeps its clock two cells further on
constexpr int kTotalsCell = 0;
constexpr int kTotalsBytes = 72;
constexpr uint8_t kMeasuredColdBit = 0x02;

}  // namespace

bool Device_U837::ReadCurrent(TAllCurData* data) {
    data->HasChannel3 = false;
    data->HasT3 = true;
    data->LimitedPressures = false;
    data->Systems = kSystems;

    std::array<uint8_t, kCurrentBlockBytes> block{};
    std::array<uint8_t, 3> coldTemp{};
    std::array<uint8_t, kSystems> systemFlags{};
    std::array<uint8_t, 1> coldSource{};
    if (!ReadClockAndCurrentBlock(data, kClockCell, block, coldTemp) ||
        !Read(DeviceMemory::Eeprom, CellOf(FlagsCell, typeIndex), kSystems, systemFlags) ||
        !Read(DeviceMemory::Eeprom, CellOf(ColdSourceCell, typeIndex), 1, coldSource) ||
        !ReadDeviceNumber(data->DeviceNumber))
        return false;

    const float divisor = Flo32(block, 112);
    data->ColdWaterTemp = Flo24(coldTemp, 0);
    // Bit 1 of the cold-source byte picks the single at offset 76, otherwise the one at 84; this
    // becomes t3 for any system whose own flag lacks that bit.
    const float coldFromSource = (coldSource[0] & kMeasuredColdBit) ? Flo32(block, 76) : Flo32(block, 84);
    for (int system = 0; system < kSystems; ++system) {
        float* values = data->Values[system];
        values[kCurHeatPower] = Scale(Flo32(block, 48 + 4 * system));
        for (int channel = 0; channel < kChannels; ++channel) {
            // Example: system 1, channel 1 is i = 3 and reads flow at 12, mass flow at 36,
            // temperature at 72 and pressure at 100.
            const int i = kChannels * system + channel;
            // Only an exact zero is skipped here: a negative divisor divides too.
            if (divisor != 0.0f) values[kCurFlow + channel] = Divide(Scale(Flo32(block, 4 * i)), divisor);
            values[kCurMassFlow + channel] = Scale(Flo32(block, 24 + 4 * i));
            values[kCurTemperature + channel] = Flo32(block, 60 + 4 * i);
            values[kCurPressure + channel] = Flo32(block, 88 + 4 * i);
        }
        // t3 of a system is its cold-water temperature.
        values[kCurTemperature + 2] = (systemFlags[system] & kMeasuredColdBit) ? data->ColdWaterTemp : coldFromSource;
    }
    return true;
}

bool Device_U837::ReadTotals(TAllTotalData* data) {
    data->HasChannel3 = false;
    data->Systems = kSystems;

    std::array<uint8_t, kTotalsBytes> block{};
    if (!Read(DeviceMemory::Totals, kTotalsCell, kTotalsBytes, block)) return false;

    for (int system = 0; system < kSystems; ++system) {
        float* totals = data->Totals[system];
        for (int channel = 0; channel < kChannels; ++channel) {
            const int i = kChannels * system + channel;
            // Pair i = 2 × system + channel takes its whole part at 36 + 3i and its fraction at
            // 4i; system 2, channel 1 (i = 5) reads offsets 51 and 20.
            totals[kTotalMass + channel] = Sum(Int24(block, 36 + 3 * i), Flo32(block, 4 * i));
        }
        totals[kTotalEnergy] = Sum(Int24(block, 54 + 3 * system), Flo32(block, 24 + 4 * system));
        // System 2's hours end at byte 71, the last of the 72-byte block.
        totals[kTotalHours] = Divide(Int24(block, 63 + 3 * system), kMinutesPerHour);
    }
    data->OperatingHours = kNoOperatingHours;
    return true;
}
