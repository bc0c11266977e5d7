#pragma once
// Devices the simulator tests talk to, and small helpers for byte sequences.

#include <cstdint>
#include <vector>

#include "sim/device_description.h"
#include "sim/simulator.h"
#include "support/simulator_patience.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A meter with a clock, flow limits in a memory whose cells travel with 0x8000 added, a
// 32-bit cell for checked reads, a device number and a day archive of two records.
inline sim::DeviceDescription Meter(uint8_t wakeAnswer = 0x08) {
    sim::DeviceDescription meter;
    meter.series = "JW";
    meter.wakeAnswer = wakeAnswer;
    meter.deviceNumber = "12345";
    meter.SetIdentification(0x00000108, 0x80000100);
    meter.PutBytes(0x40, 0x68, 0x0001, {0x30, 0x12});
    meter.PutBytes(0x9F, 0x0A, 0x8078, {0x82, 0x20, 0x00, 0x00});
    meter.PutBytes(0x87, 0x50, 0x0000, {0x01});
    meter.PutBytes(0xEF, 0x0C, 0x00010000, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    meter.archives[5] = {sim::BlockFormat::Bits8, {{{0x15, 0x06, 0x10, 0x24, 0xAA}, {}}, {{0x14, 0x06, 0x10, 0x24, 0xBB}, {}}}};
    meter.archives[4] = {sim::BlockFormat::Bits8, {}};
    return meter;
}

