#pragma once
// Constants of the adapter link whose values are ours to choose. The program and the device
// simulator both take them from here, so the two always agree.

#include <array>
#include <cstdint>

// The program's answer to the adapter's 0xDD before a command of the data link or the archive
// protocol (A), and before a CRC-checked read or a command of the F7 platform (B).
constexpr std::array<uint8_t, 2> HandshakeAnswerA{0x5A, 0xA5};
constexpr std::array<uint8_t, 2> HandshakeAnswerB{0x3C, 0xC3};

// The program's one-byte answer to the archiver's 0x80 wake-up call.
constexpr uint8_t ArchiverReadyAnswer = 0x55;
