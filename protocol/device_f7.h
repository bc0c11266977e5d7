#pragma once
// The reader of the F7 platform: fixed cells read through CRC-checked blocks, values as
// little-endian IEEE singles, system after system and within a system channel after channel.

#include "protocol/device_baseclass.h"

class Device_F7 final : public DeviceBaseClass {
public:
    Device_F7(Port* port, uint32_t flags);

    bool ReadCurrent(TAllCurData* data) override;
    bool ReadTotals(TAllTotalData* data) override;

    int circuits;  // heat systems, 1 to 3
    int channels;  // channels per system, 2 or 3

private:
    // Reads `count` singles from `cell`; false when the checked read failed.
    bool ReadSingles(uint32_t cell, int count, std::span<float> values);
    // One single per channel of each system, into the rows at `column` onwards.
    template <size_t Width>
    bool ReadPerChannel(uint32_t cell, float (&rows)[kMaxHeatSystems][Width], int column);
    template <size_t Width>
    bool ReadPerSystem(uint32_t cell, float (&rows)[kMaxHeatSystems][Width], int column, long double divisor);
};
