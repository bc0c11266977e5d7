#pragma once
// The adapter's side of the cell exchanges, after the wake answer (and the handshake answer)
// and the command byte:
//   write  0x01: ack 0x01, 5-byte header (type, address, cell high, cell low, count), status,
//                then the data from the program and the result byte;
//   read   0x02: ack 0x01, 5-byte header, status, the data and a closing byte;
//   checked read (after HandshakeAnswerB) 0x02: the rest of the 8-byte header (type, address,
//                32-bit cell, count), 0x50, the data and their CRC-16/MODBUS, low byte first.
// A cell the device does not have is answered with status 8, "the device did not answer",
// which is what the adapter reports when no unit answers at the address it was given; a
// checked read, having no status byte, gets that 8 in place of its 0x50. A count of 0 gets
// status 6, the adapter's complaint about the count byte. The closing byte of a read is the
// 8-bit sum of the data; the program does not examine it.

#include "sim/exchange.h"

namespace sim {

constexpr uint8_t kStatusAccepted = 0;
constexpr uint8_t kStatusBadCount = 6;
constexpr uint8_t kStatusNoUnit = 8;
constexpr uint8_t kWriteDone = 0;

ExchangeEnd ServeCellWrite(Exchange& exchange);
ExchangeEnd ServeCellRead(Exchange& exchange);
ExchangeEnd ServeCheckedRead(Exchange& exchange);

}  // namespace sim
