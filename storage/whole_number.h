#pragma once
// Whole numbers as the settings file and the program's edits hold them.

#include <cstdint>
#include <optional>
#include <string_view>

// The digits of one base (10 or 16) as a number no larger than limit; nothing when the text is
// empty, holds another character or exceeds the limit.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base, std::uint64_t limit);

// A whole number as the settings file holds it: decimal with an optional sign, or up to 32
// bits of hexadecimal after "0x", read as a signed number (0xFFFFFFFF is -1). Anything else,
// trailing characters included, is not a whole number.
std::optional<int> ParseWholeNumber(std::string_view text);
