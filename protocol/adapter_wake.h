#pragma once
// The wake exchange that opens every command of the adapter link, of the data link and of the
// archive protocol alike: the wake byte 0x80, then the adapter's answer, 0x08 (ready for a
// command) or 0xDD (asking for the handshake answer, which is sent back).

#include <array>
#include <cstdint>

#include "ports/port.h"

enum class WakeResult {
    Ready,       // the adapter answered 0x08
    Handshaken,  // the adapter answered 0xDD and took the handshake answer
    Refused,     // the adapter answered with another byte
    Failed,      // the wake byte or the handshake answer did not go out, or no answer came
};

// Whether the answer counts only by its arrival, or also needs the line to report no error.
enum class AnswerCheck { Arrival, ArrivalAndNoError };

// Sends the wake byte and takes the adapter's answer, answering 0xDD with `handshakeAnswer`.
// Leaves the line as it is: what follows a failure or a refusal is the caller's to choose.
WakeResult WakeAdapter(Port& port, const std::array<uint8_t, 2>& handshakeAnswer, AnswerCheck check);
