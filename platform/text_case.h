#pragma once
// Letter case of UTF-8 text, for the names the user gives (operators, groups) that the program
// compares without regard to case, as Windows' case-insensitive compare does: Latin letters,
// the Latin-1 letters and every Cyrillic letter (Ё, Ґ, І, Ў and the rest included) have their
// capital and small forms folded together. Other characters, and bytes that are not valid
// UTF-8, are kept as they are.

#include <string>
#include <string_view>

namespace platform {

// The text with every capital letter of the alphabets above in its small form.
std::string FoldCase(std::string_view utf8);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
