#pragma once
// The reader of the L, F, F5 and G5 series. G5 meters have two heat systems of two channels;
// the others one system of three.

#include "protocol/device_baseclass.h"

class Device_F5_G5 final : public DeviceBaseClass {
public:
    Device_F5_G5(Port* port, uint32_t flags);

    bool ReadCurrent(TAllCurData* data) override;
    bool ReadTotals(TAllTotalData* data) override;

    bool isG5;  // identification word 2, bit 7

private:
    int TotalsCell() const;
};
