#pragma once
// The RS485 gateway's side of the selection that opens a connection: the program sends "$"
// (0x24) and a number, the gateway answers the number and "$" and from then on passes the
// traffic to the device with that number. A number that no device behind it carries gets no
// answer: there is nobody to connect.

#include <chrono>
#include <cstdint>

#include "sim/device_line.h"
#include "sim/device_store.h"
#include "sim/faults.h"

namespace sim {

constexpr uint8_t kGatewayMark = 0x24;

// Called after the "$": reads the number and answers. Of the faults, NoAnswer, Delay,
// GatewayEcho, ShortData (the number alone) and CutAfter apply here; the others do not. Returns the index of the device now
// connected, or -1 when none is.
int ServeGatewayHandshake(DeviceLine& line, const DeviceStore& store, const Fault& fault,
                          std::chrono::milliseconds byteTimeout);

}  // namespace sim
