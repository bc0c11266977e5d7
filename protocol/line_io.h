#pragma once
// The two checks every exchange makes on its line: a write succeeds when the line took every
// byte and reports no error; a read counts the bytes that arrived, and the data link also
// insists that the line reports no error.

#include <cstdint>
#include <span>

#include "ports/port.h"

bool SendBytes(Port& port, std::span<const uint8_t> bytes);
bool SendByte(Port& port, uint8_t byte);

// The number of bytes that arrived into `into`.
unsigned ReceiveBytes(Port& port, std::span<uint8_t> into);

// True when all of `into` arrived and the line reports no error.
bool ReceiveAll(Port& port, std::span<uint8_t> into);

// One byte: ReceiveOne counts its arrival alone, ReceiveOneChecked also insists on no line error.
bool ReceiveOne(Port& port, uint8_t& byte);
bool ReceiveOneChecked(Port& port, uint8_t& byte);
