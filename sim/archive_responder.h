#pragma once
// The device's side of an archive command, after the wake answer (and the handshake answer):
// the status byte, then the answer as blocks, newest record first, each sent only after the
// program's 0x01 for the one before. 0x08 from the program stops the transfer; a new 0x80
// abandons it and begins the next exchange. After the oldest record the device sends a zero
// length, which ends the transfer and is not answered.
//
// Status: 1 the blocks follow; 4 the archive is empty; 8 the device has no such archive.
// Command 8 answers the device number as one 8-bit block and nothing after it (an empty number
// is the single zero length). The archiver takes command 7 as "clear everything" and answers 1.
// A two-part record with an empty second part is sent with the second length 0; the program
// takes that, like a zero length, as the end, so the device ends its transfer there too.

#include "sim/exchange.h"

namespace sim {

constexpr uint8_t kArchiveAccepted = 1;
constexpr uint8_t kArchiveEmpty = 4;
constexpr uint8_t kNoArchive = 8;

ExchangeEnd ServeArchiveCommand(Exchange& exchange, uint8_t command);

// The bytes of one record as a block of the format, length bytes included.
std::vector<uint8_t> EncodeBlock(const ArchiveRecord& record, BlockFormat format);

}  // namespace sim
