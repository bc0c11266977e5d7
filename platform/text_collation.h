#pragma once
// Comparing texts for the user: the collation of the user's locale (LC_COLLATE, LANG), letter
// case significant, taken once from the environment without touching the process's C locale.
// Where the environment names no usable locale, texts compare by their UTF-8 bytes, which for
// Latin and Cyrillic letters is the order of the alphabet.

#include <string_view>

namespace platform {

// Negative when a comes first, 0 when equal, positive when b comes first.
int CollateTexts(std::string_view a, std::string_view b);

}  // namespace platform
