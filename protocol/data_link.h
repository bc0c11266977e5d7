#pragma once
// The adapter data link: writing and reading blocks of cells in the memories behind a meter's
// communication adapter. Each memory is selected by a device type and a device address byte,
// each cell inside it by a number. The functions keep no state, take no lock and show nothing;
// the caller holds the line alone while one runs. Every failure is the result false, and the
// line is left resynchronised for the caller's next exchange.
//
// A byte count travels as one byte, so counts outside 1 to 255 (or larger than the buffer) are
// refused before anything is sent.

#include <cstdint>
#include <span>

#include "ports/port.h"

// The cell number as SetData and GetData send it: memories that are neither RAM nor the clock
// (device type without bits 5 and 6) and not a settings chip (device address 0x5X) are
// addressed from 0x8000 on.
uint16_t WireCell(uint8_t devType, uint8_t devAddr, int cell);

// Writes `count` bytes from `data` to the cells from `cell` on.
bool SetData(Port* port, uint8_t devType, uint8_t devAddr, int cell, std::span<const uint8_t> data, int count);

// Reads `count` bytes from the cells from `cell` on into `buffer`. On false the buffer may hold
// part of the data.
bool GetData(Port* port, uint8_t devType, uint8_t devAddr, int cell, int count, std::span<uint8_t> buffer);

// Writes the low `count` bytes (1 to 4) of `value`, least significant first.
bool SetDataValue(Port* port, uint8_t devType, uint8_t devAddr, int cell, int value, int count);

// Reads `count` bytes with a 32-bit cell number, checked by a CRC-16/MODBUS; the buffer is
// written only with data whose check matched.
bool GetDataCrc(Port* port, uint8_t devType, uint8_t devAddr, uint32_t cell, int count, std::span<uint8_t> buffer);

// The text (UTF-8) of the adapter's answer to a header; nullptr for 0 and unknown codes.
const char* AdapterErrorText(int status);
