/*
 * Decodes the JW and JU series, one heat system of three channels with t1 and t2 only. The values
 * come from one current-values block and one totals block kept in the clock chip's memory.
 * ReadCurrent sets the layout flags first and decodes only after the clock, the block, the
 * settings flags and the device number were all read.
 */
#include "protocol/device_jw_ju.h"

namespace {

constexpr int kCurrentBlockBytes = 80;
constexpr int kClockCell = 1;
constexpr int kTotalsCell = 8;  // in the clock chip's memory
constexpr int kTotalsBytes = 55;

}  // namespace

bool Device_JW_JU::ReadCurrent(TAllCurData* data) {
    data->HasChannel3 = true;
    data->HasT3 = false;
    data->LimitedPressures = true;
    data->Systems = 1;

    std::array<uint8_t, kCurrentBlockBytes> block{};
    std::array<uint8_t, 3> coldTemp{};
    std::array<uint8_t, 1> settingsFlags{};
    if (!ReadClockAndCurrentBlock(data, kClockCell, block, coldTemp) ||
        !Read(DeviceMemory::Eeprom, CellOf(FlagsCell, typeIndex), 1, settingsFlags) ||
        !ReadDeviceNumber(data->DeviceNumber))
        return false;

    float* system = data->Values[0];
    system[kCurHeatPower] = Scale(Flo32(block, 16));
    // The divisor sits at offset 24 here, not at 20 as in the F5 layout; when it is not above
    // zero, G1 and G2 keep what the record held.
    const float divisor = Flo32(block, 24);
    if (divisor > 0.0f) {
        system[kCurFlow] = Divide(Scale(Flo32(block, 0)), divisor);
        system[kCurFlow + 1] = Divide(Scale(Flo32(block, 4)), divisor);
    }
    system[kCurFlow + 2] = Scale(Flo32(block, 52));
    system[kCurMassFlow] = Scale(Flo32(block, 8));
    system[kCurMassFlow + 1] = Scale(Flo32(block, 12));
    system[kCurMassFlow + 2] = Scale(Flo32(block, 60));
    system[kCurTemperature] = Flo32(block, 28);
    system[kCurTemperature + 1] = Flo32(block, 32);
    system[kCurPressure] = Flo32(block, 44);
    system[kCurPressure + 1] = Flo32(block, 48);

    ApplyColdWaterRule(data, settingsFlags[0], coldTemp);
    return true;
}

bool Device_JW_JU::ReadTotals(TAllTotalData* data) {
    data->HasVolumes = false;
    data->HasChannel3 = true;
    data->Systems = 1;

    std::array<uint8_t, kTotalsBytes> block{};
    if (!Read(DeviceMemory::Clock, kTotalsCell, kTotalsBytes, block)) return false;

    float* system = data->Totals[0];
    // Channel c takes its whole part at 28 + 3c and its fraction at 4c, so channel index 2 reads
    // offsets 34 and 8.
    for (int channel = 0; channel < 3; ++channel)
        system[kTotalMass + channel] = Sum(Int24(block, 28 + 3 * channel), Flo32(block, 4 * channel));
    system[kTotalEnergy] = Sum(Int24(block, 40), Flo32(block, 16));
    system[kTotalHours] = Divide(Int24(block, 49), kMinutesPerHour);
    // The Int24 at 52 ends at byte 54, the last of the 55-byte block.
    data->OperatingHours = Divide(Int24(block, 52), kMinutesPerHour);
    return true;
}
