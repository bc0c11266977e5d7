#pragma once
// One bit of an identification or configuration word, counted from the least significant.

inline bool Bit(unsigned word, int bit) { return ((word >> bit) & 1u) != 0; }
