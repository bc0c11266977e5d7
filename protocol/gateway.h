#pragma once
// The gateway handshake: behind a line an RS485 gateway may serve several devices, each with
// its number 1 to 255. The request "$" and the number selects one; the gateway answers the
// number and "$" and passes the traffic through for the rest of the connection. Number 0 is a
// device on the line itself: no handshake.

#include <chrono>
#include <cstdint>
#include <functional>

#include "ports/port.h"

constexpr std::chrono::milliseconds kGatewayPause{1000};

// Runs the handshake for gateway number `number` on a connected line. Reports 2 through
// `report` before it starts (not for number 0), waits `pause` (ended early by a stopped line)
// and returns the code the caller reports next: 3 to go on with the device, or 102 (request
// not sent), 101 (no full answer) or 103 (answer not the number and "$").
int GatewayHandshake(Port& port, uint8_t number, const std::function<void(int)>& report,
                     std::chrono::milliseconds pause = kGatewayPause);
