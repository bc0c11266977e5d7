#pragma once
// The reader of the JW and JU series: one heat system, totals in the clock chip's memory.

#include "protocol/device_baseclass.h"

class Device_JW_JU final : public DeviceBaseClass {
public:
    Device_JW_JU(Port* port, uint32_t flags) : DeviceBaseClass(port, flags, kTypeIndexSeriesJW) {}

    bool ReadCurrent(TAllCurData* data) override;
    bool ReadTotals(TAllTotalData* data) override;
};
