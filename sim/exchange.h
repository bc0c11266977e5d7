#pragma once
// One exchange of the device with the program, from the wake byte to its last answer: the
// line, the device that answers, the fault it commits this time, and how long it waits for
// each next byte before it gives the exchange up.

#include <chrono>

#include "sim/device_line.h"
#include "sim/device_store.h"
#include "sim/faults.h"

namespace sim {

struct Exchange {
    DeviceLine& line;
    DeviceStore& store;
    int device;
    Fault fault;
    std::chrono::milliseconds byteTimeout;

    bool Has(FaultKind kind) const { return fault.kind == kind; }
};

// How an exchange ended: on its own, or cut short by a new wake byte that begins the next one.
enum class ExchangeEnd { Done, Rewake };

// Bytes of the exchanges as the device sends and expects them.
constexpr uint8_t kWake = 0x80;
constexpr uint8_t kReady = 0x08;
constexpr uint8_t kAskHandshake = 0xDD;
constexpr uint8_t kCommandWrite = 0x01;
constexpr uint8_t kCommandRead = 0x02;
constexpr uint8_t kAck = 0x01;
constexpr uint8_t kCrcDataReady = 0x50;
constexpr uint8_t kNextBlock = 0x01;
constexpr uint8_t kStopBlocks = 0x08;

}  // namespace sim
