/*
 * Decodes the current values and totals of the L, F, F5 and G5 series from fixed offsets inside
 * one block each. The constructor picks the memory map row from identification word 2 and
 * remembers whether the meter is a G5. Every later choice of layout follows isG5, and the totals
 * address also follows bit 30. ReadCurrent sets the layout flags first, makes its four reads and
 * decodes only when all of them succeeded. ReadTotals makes one read from RAM.
 */
#include "protocol/device_f5_g5.h"

namespace {

constexpr uint32_t kSeriesG5Bit = 1u << 7;
constexpr uint32_t kSeriesLBit = 1u << 0;
constexpr uint32_t kSeriesFBit = 1u << 2;
constexpr uint32_t kMovedTotalsBit = 1u << 30;

constexpr int kCurrentBlockBytes = 76;
constexpr int kClockCell = 1;
constexpr int kTotalsBytes = 58;
constexpr int kTotalsCellG5 = 0x300;
constexpr int kTotalsCellMoved = 0x308;
constexpr int kTotalsCellPlain = 8;

// Bit 7 first: a G5 meter may carry the bits of the other series as well.
int RowOf(uint32_t flags) {
    // Example: flags 0x05 (bits 0 and 2) give the L row, since bit 0 is tested before bit 2.
    if (flags & kSeriesG5Bit) return kTypeIndexSeriesG5;
    if (flags & kSeriesLBit) return kTypeIndexSeriesL;
    if (flags & kSeriesFBit) return kTypeIndexSeriesF;
    return kTypeIndexSeriesF5;
}

}  // namespace

Device_F5_G5::Device_F5_G5(Port* port, uint32_t flags)
    : DeviceBaseClass(port, flags, RowOf(flags)), isG5((flags & kSeriesG5Bit) != 0) {}

bool Device_F5_G5::ReadCurrent(TAllCurData* data) {
    data->LimitedPressures = true;
    data->HasChannel3 = !isG5;
    data->HasT3 = !isG5;
    data->Systems = isG5 ? 2 : 1;

    std::array<uint8_t, kCurrentBlockBytes> block{};
    std::array<uint8_t, 3> coldTemp{};
    std::array<uint8_t, 1> settingsFlags{};
    // The settings flags byte comes from EEPROM at this row's FlagsCell and is only used by the
    // cold-water rule at the end.
    if (!ReadClockAndCurrentBlock(data, kClockCell, block, coldTemp) ||
        !Read(DeviceMemory::Eeprom, CellOf(FlagsCell, typeIndex), 1, settingsFlags) ||
        !ReadDeviceNumber(data->DeviceNumber))
        return false;

    float* first = data->Values[0];
    first[kCurHeatPower] = Scale(Flo32(block, 16));
    const float divisor = Flo32(block, 20);
    // A zero or negative divisor leaves G1 and G2 as the record had them, 0 for a fresh record;
    // otherwise, for example, a scaled 12 over a divisor of 4 gives 3.
    if (divisor > 0.0f) {
        first[kCurFlow] = Divide(Scale(Flo32(block, 0)), divisor);
        first[kCurFlow + 1] = Divide(Scale(Flo32(block, 4)), divisor);
    }
    first[kCurMassFlow] = Scale(Flo32(block, 8));
    first[kCurMassFlow + 1] = Scale(Flo32(block, 12));
    first[kCurTemperature] = Flo32(block, 24);
    first[kCurTemperature + 1] = Flo32(block, 28);
    first[kCurPressure] = Flo32(block, 40);
    first[kCurPressure + 1] = Flo32(block, 44);

    if (isG5) {
        // The third-channel places of the one-system layout hold the second system's channel 1.
        float* second = data->Values[1];
        second[kCurHeatPower] = Scale(Flo32(block, 68));
        // A G5's second system gets flows, mass flows, temperatures and heat power but no
        // pressures, in line with LimitedPressures.
        second[kCurFlow] = Scale(Flo32(block, 48));
        second[kCurFlow + 1] = Scale(Flo32(block, 52));
        second[kCurMassFlow] = Scale(Flo32(block, 56));
        second[kCurMassFlow + 1] = Scale(Flo32(block, 60));
        second[kCurTemperature] = Flo32(block, 32);
        second[kCurTemperature + 1] = Flo32(block, 36);
    } else {
        first[kCurFlow + 2] = Scale(Flo32(block, 48));
        first[kCurMassFlow + 2] = Scale(Flo32(block, 56));
        first[kCurTemperature + 2] = Flo32(block, 32);
    }

    // Runs last because it may copy t2 or t3 of system 1, which must already be stored.
    ApplyColdWaterRule(data, settingsFlags[0], coldTemp);
    return true;
}

int Device_F5_G5::TotalsCell() const {
    if (isG5) return kTotalsCellG5;
    // Example: a non-G5 meter with bit 30 set (flags 0x40000000) reads its totals from cell 0x308.
    return (flags & kMovedTotalsBit) ? kTotalsCellMoved : kTotalsCellPlain;
}

bool Device_F5_G5::ReadTotals(TAllTotalData* data) {
    data->HasVolumes = false;
    data->HasChannel3 = !isG5;
    data->Systems = isG5 ? 2 : 1;

    std::array<uint8_t, kTotalsBytes> block{};
    if (!Read(DeviceMemory::Ram, TotalsCell(), kTotalsBytes, block)) return false;

    float* first = data->Totals[0];
    // Each total is a 24-bit whole part plus a single-precision fraction; times are minute counts
    // turned into hours, so 90 minutes gives 1.5.
    first[kTotalEnergy] = Sum(Int24(block, 40), Flo32(block, 16));
    first[kTotalHours] = Divide(Int24(block, 49), kMinutesPerHour);
    // Channel c takes its whole part at 28 + 3c and its fraction at 4c, so c = 1 reads offsets 31
    // and 4.
    for (int channel = 0; channel < 2; ++channel)
        first[kTotalMass + channel] = Sum(Int24(block, 28 + 3 * channel), Flo32(block, 4 * channel));

    if (isG5) {
        float* second = data->Totals[1];
        for (int channel = 0; channel < 2; ++channel)
            second[kTotalMass + channel] = Sum(Int24(block, 34 + 3 * channel), Flo32(block, 8 + 4 * channel));
        second[kTotalEnergy] = Sum(Int24(block, 43), Flo32(block, 20));
        second[kTotalHours] = Divide(Int24(block, 52), kMinutesPerHour);
        // The Int24 at 55 takes bytes 55 to 57, the last three of the 58-byte block.
        data->OperatingHours = Divide(Int24(block, 55), kMinutesPerHour);
    } else {
        // The one-system M3 and operating hours come from the same bytes as the G5 second system's
        // M1 and its system hours.
        first[kTotalMass + 2] = Sum(Int24(block, 34), Flo32(block, 8));
        data->OperatingHours = Divide(Int24(block, 52), kMinutesPerHour);
    }
    return true;
}
