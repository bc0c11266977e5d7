#pragma once
// The bytes of a text, as a line or a peer sends them.

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
