#pragma once
// Comparing names without regard to letter case, as the program's lists do: operator and
// group names are Cyrillic as often as Latin. Works on the program's UTF-8 text; the letters
// of code page 1251 (Latin A-Z, Cyrillic А-Я, Ё and the other letters of U+0400..U+040F) fold
// to their small forms, everything else is compared as it stands.

#include <string>
#include <string_view>

namespace platform {

std::string FoldCase(std::string_view utf8);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
