#pragma once
// Text conversion between the program's UTF-8 and code page 1251, the 8-bit code page of a
// Cyrillic Windows machine, in which the settings file and the archive files are written.
//
// Both directions always finish and never fail:
// - Utf8ToCp1251: a character that code page 1251 cannot hold becomes one '?'; a byte that is
//   not part of valid UTF-8 becomes one '?' as well, and the conversion goes on after it.
// - Cp1251ToUtf8: every one of the 256 byte values has a character. Byte 0x98, which code
//   page 1251 leaves undefined, becomes U+0098 as Windows reads it, and U+0098 goes back to
//   0x98, so any byte string survives Cp1251ToUtf8 followed by Utf8ToCp1251 unchanged.

#include <string>
#include <string_view>

namespace platform {

std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace platform
