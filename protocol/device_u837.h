#pragma once
// The reader of the U series: three heat systems of two channels, totals in a memory of their
// own, a cold-water source per system.

#include "protocol/device_baseclass.h"

class Device_U837 final : public DeviceBaseClass {
public:
    Device_U837(Port* port, uint32_t flags) : DeviceBaseClass(port, flags, kTypeIndexSeriesU) {}

    bool ReadCurrent(TAllCurData* data) override;
    bool ReadTotals(TAllTotalData* data) override;
};
