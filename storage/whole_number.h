#pragma once
// Whole numbers as the settings file and the list entries hold them.

#include <cstdint>
#include <optional>
#include <string_view>

// Digits only, in base 10 or 16 (either letter case), at most `limit`; nothing else.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base, std::uint64_t limit);

// Decimal with an optional sign, or up to 32 bits of hexadecimal after "0x" or "0X", read as a
// signed number (0xFFFFFFFF is -1). Anything else, a blank or a trailing character included,
// is not a whole number.
std::optional<int> ParseWholeNumber(std::string_view text);
