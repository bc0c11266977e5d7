#pragma once
// The line ends of the modem's own text (its results, its "OK", its "NO CARRIER"), by which the
// modem line, the dialling thread and the hang-up tell where a line starts.

#include <cstdint>

inline bool IsLineEnd(uint8_t byte) { return byte == '\r' || byte == '\n'; }
