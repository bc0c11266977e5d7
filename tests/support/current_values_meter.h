#pragma once
// A simulated meter of the JW series (one heat system, three channels) whose current values
// and totals a test can recognise: t1 70.5 and t2 45.25 °C, P1 6.5 and P2 4.75 atm, cold water
// 8.5 °C, the clock at 05.03.2026 07:09, an operating time of 90 hours; flows are raw values
// scaled by the reader (G1 858.307 m³/h).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/device_description.h"
#include "sim/device_values.h"

inline sim::DeviceDescription CurrentValuesMeter(const std::string& number, uint8_t gatewayNumber = 0) {
    using Bytes = std::vector<uint8_t>;
    sim::DeviceDescription meter;
    meter.deviceNumber = number;
    meter.gatewayNumber = gatewayNumber;
    meter.PutBytes(0xE1, 0x0C, 0x4000, sim::EncodeUnsigned(0x08, 4));
    meter.PutBytes(0xE1, 0x0C, 0x4004, sim::EncodeUnsigned(0, 4));
    meter.PutBytes(0x40, 0x68, 1, {0x09, 0x07, 0x04, 0x05, 0x03, 0x26});
    Bytes current(80, 0);
    const auto put = [&](size_t at, float value) {
        const Bytes bytes = sim::EncodeDeviceFloat(value, 4);
        std::copy(bytes.begin(), bytes.end(), current.begin() + static_cast<long>(at));
    };
    put(0, std::ldexp(1.0f, -10));
    put(16, std::ldexp(1.0f, -22));
    put(24, 4.0f);
    put(28, 70.5f);
    put(32, 45.25f);
    put(44, 6.5f);
    put(48, 4.75f);
    meter.PutBytes(0xE1, 0x0C, 0x500, current);
    meter.PutBytes(0xE1, 0x0C, 0x92, sim::EncodeDeviceFloat(8.5f, 3));
    meter.PutBytes(0x87, 0x52, 0x45, {0x02});
    // Totals: the overall operating time in minutes, an unsigned 24-bit count at byte 52.
    Bytes totals(55, 0);
    const Bytes minutes = sim::EncodeUnsigned(90 * 60, 3);
    std::copy(minutes.begin(), minutes.end(), totals.begin() + 52);
    meter.PutBytes(0x40, 0x68, 8, totals);
    return meter;
}
