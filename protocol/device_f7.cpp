/*
 * Reads the F7 platform by fixed cells. Every value arrives as a 4-byte little-endian single
 * through CRC-checked reads from one fixed device type and address, not from the memory map. The
 * constructor takes the number of systems and channels from identification word 2. These counts
 * decide how many singles each read fetches and where they land. ReadCurrent and ReadTotals are
 * chains of such reads that stop at the first failure, keeping whatever the earlier reads stored.
 */
#include "protocol/device_f7.h"

#include <bit>

#include "protocol/data_link.h"

namespace {

constexpr uint8_t kDevType = 0xEF;
constexpr uint8_t kDevAddr = 0x0C;

constexpr uint32_t kFlowCell = 200;
constexpr uint32_t kMassFlowCell = 240;
constexpr uint32_t kTemperatureCell = 280;
constexpr uint32_t kPressureCell = 340;
constexpr uint32_t kHeatPowerCell = 320;
constexpr uint32_t kColdWaterCell = 36;
constexpr uint32_t kClockCell = 30;
constexpr int kClockBytes = 6;

constexpr uint32_t kVolumeCell = 884;
constexpr uint32_t kMassCell = 800;
constexpr uint32_t kEnergyCell = 840;
constexpr uint32_t kSystemHoursCell = 864;
constexpr uint32_t kOperatingHoursCell = 860;

int CircuitsOf(uint32_t flags) {
    // Bits 9 to 11; for example, flags 0x0400 give 2 systems, while 0 or a value above
    // kMaxHeatSystems falls back to 1.
    const int circuits = static_cast<int>((flags >> 9) & 7);
    return circuits >= 1 && circuits <= kMaxHeatSystems ? circuits : 1;
}

int ChannelsOf(uint32_t flags) {
    // Bits 12 to 14; for example, 0x2000 gives 2 channels, and anything outside 2 to kMaxChannels
    // gives kMaxChannels.
    const int channels = static_cast<int>((flags >> 12) & 7);
    return channels >= 2 && channels <= kMaxChannels ? channels : kMaxChannels;
}

}  // namespace

Device_F7::Device_F7(Port* port, uint32_t flags)
    : DeviceBaseClass(port, flags, kTypeIndexSeriesF7), circuits(CircuitsOf(flags)), channels(ChannelsOf(flags)) {}

bool Device_F7::ReadSingles(uint32_t cell, int count, std::span<float> values) {
    // Sized for the largest read, all channels of all systems, so count must not exceed that;
    // `values` must hold count entries.
    std::array<uint8_t, 4 * kMaxHeatSystems * kMaxChannels> block{};
    if (!GetDataCrc(port, kDevType, kDevAddr, cell, 4 * count, block)) return false;
    for (int i = 0; i < count; ++i) {
        const uint8_t* bytes = block.data() + 4 * i;
        // Byte 0 is the least significant, so the result does not depend on the host's byte order.
        const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24;
        values[static_cast<size_t>(i)] = std::bit_cast<float>(bits);
    }
    return true;
}

template <size_t Width>
bool Device_F7::ReadPerChannel(uint32_t cell, float (&rows)[kMaxHeatSystems][Width], int column) {
    std::array<float, kMaxHeatSystems * kMaxChannels> values{};
    // Singles come system after system; with 2 systems of 3 channels, index 4 is system 1, channel
    // 1.
    if (!ReadSingles(cell, circuits * channels, values)) return false;
    for (int system = 0; system < circuits; ++system)
        for (int channel = 0; channel < channels; ++channel)
            rows[system][column + channel] = values[static_cast<size_t>(system * channels + channel)];
    return true;
}

template <size_t Width>
bool Device_F7::ReadPerSystem(uint32_t cell, float (&rows)[kMaxHeatSystems][Width], int column,
                              long double divisor) {
    std::array<float, kMaxHeatSystems> values{};
    if (!ReadSingles(cell, circuits, values)) return false;
    // A divisor of 60 turns minute counts into hours; a divisor of 1 only passes the single
    // through Divide's rounding.
    for (int system = 0; system < circuits; ++system)
        rows[system][column] = Divide(values[static_cast<size_t>(system)], divisor);
    return true;
}

bool Device_F7::ReadCurrent(TAllCurData* data) {
    data->LimitedPressures = false;
    data->Systems = circuits;
    data->HasChannel3 = data->HasT3 = channels > 2;

    std::array<float, 1> coldWater{};
    std::array<uint8_t, kClockBytes> clock{};
    if (!ReadPerChannel(kFlowCell, data->Values, kCurFlow) ||
        !ReadPerChannel(kMassFlowCell, data->Values, kCurMassFlow) ||
        !ReadPerChannel(kTemperatureCell, data->Values, kCurTemperature) ||
        !ReadPerChannel(kPressureCell, data->Values, kCurPressure) ||
        !ReadPerSystem(kHeatPowerCell, data->Values, kCurHeatPower, 1))
        return false;
    if (!ReadSingles(kColdWaterCell, 1, coldWater)) return false;
    // Stored as read, with no cold-water rule applied.
    data->ColdWaterTemp = coldWater[0];
    if (!GetDataCrc(port, kDevType, kDevAddr, kClockCell, kClockBytes, clock) ||
        !ReadDeviceNumber(data->DeviceNumber))
        return false;
    // The six clock bytes are taken as month, year, hour and day at indexes 0 to 3 and minute at
    // index 5, leaving index 4 unused. Nothing is stored unless the device number was read as
    // well.
    StoreClock(data, clock[5], clock[2], clock[3], clock[0], clock[1]);
    return true;
}

bool Device_F7::ReadTotals(TAllTotalData* data) {
    data->HasVolumes = true;
    data->Systems = circuits;
    data->HasChannel3 = channels > 2;

    std::array<float, 1> operatingMinutes{};
    if (!ReadPerChannel(kVolumeCell, data->Totals, kTotalVolume) ||
        !ReadPerChannel(kMassCell, data->Totals, kTotalMass) ||
        !ReadPerSystem(kEnergyCell, data->Totals, kTotalEnergy, 1) ||
        !ReadPerSystem(kSystemHoursCell, data->Totals, kTotalHours, kMinutesPerHour) ||
        !ReadSingles(kOperatingHoursCell, 1, operatingMinutes))
        return false;
    // Example: 150 minutes gives 2.5 hours.
    data->OperatingHours = Divide(operatingMinutes[0], kMinutesPerHour);
    return true;
}
