#pragma once
// The archive protocol: a one-byte command after the wake byte, a status byte, then the answer
// as a stream of length-prefixed blocks, each acknowledged with 0x01 to get the next one; the
// stop byte 0x08 ends a transfer early. Free functions over a line the caller holds alone; none
// changes the line's time-out, retries or shows anything.
//
// A block never lands outside the caller's buffer: a block longer than the buffer is a failed
// block (line resynchronised), whatever length the device announces. Buffers that take every
// block the protocol allows: 255 bytes for 8-bit blocks, 256 with the zero-is-256 rule, 510
// for two-part blocks, 1024 for 16-bit blocks.

#include <cstdint>
#include <span>

#include "ports/port.h"

// Status bytes of a command.
constexpr int kArchiveAccepted = 1;
constexpr int kArchiveMemoryFault = 2;
constexpr int kArchiveEmpty = 4;
constexpr int kArchiveFailed = 8;  // the device's "unavailable", and every failure of the exchange itself

// Commands on the reading paths.
constexpr uint8_t kArchiveCommandHours = 4;
constexpr uint8_t kArchiveCommandDays = 5;  // to the archiver: its whole dump
constexpr uint8_t kArchiveCommandClear = 7;
constexpr uint8_t kArchiveCommandDeviceNumber = 8;
constexpr uint8_t kArchiveCommandJournal = 0x24;
constexpr uint8_t kArchiveCommandMonths = 0x27;

constexpr int kMaxBlock8 = 255;
constexpr int kMaxBlock256 = 256;
constexpr int kMaxTwoPartBlock = 510;
constexpr int kMaxBlock16 = 1024;

// Returns the device's status (1: blocks follow), or 8 on any failure of the exchange.
int SendArchiveCommand(Port* port, uint8_t command);
// The same without the opening resynchronisation and with the second handshake answer.
int SendArchiveCommand2(Port* port, uint8_t command);

// One 8-bit block (two-part: a second length and part follow at once) acknowledged with 0x01;
// length 0 is the end of the transfer and is not acknowledged, unless zeroIs256.
bool ReadBlock8(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart, bool zeroIs256);
// One 16-bit block (length low byte first; above 1024 counts as 0, the end) acknowledged with 0x01.
bool ReadBlock16(Port* port, std::span<uint8_t> buffer, int& length);
// One more block answered with the stop byte: 1, or 8 when the block did not arrive.
int ReadLastBlock8(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart);
int ReadLastBlock16(Port* port, std::span<uint8_t> buffer, int& length);

// The archiver's dump: 8-bit blocks where a zero length means 256 bytes.
bool ReadBlock256(Port* port, std::span<uint8_t> buffer, int& length);
// The device number and the records of 8-bit-block devices.
bool ReadRecordBlock(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart);
// The records of F7-platform devices.
bool ReadRecordBlock16(Port* port, std::span<uint8_t> buffer, int& length);

// Waits (three reads at the line's time-out) for the archiver's 0x80 and answers it.
bool WaitArchiverReady(Port* port);
