#pragma once
// Settings files as a Cyrillic Windows machine writes them: the text given here in UTF-8 with
// "\n" line ends is stored in code page 1251 with CR LF.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/cp1251.h"

inline std::string WindowsIniBytes(std::string_view utf8) {
    std::string bytes;
    for (char c : platform::Utf8ToCp1251(utf8)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

inline void WriteWindowsIni(const std::filesystem::path& path, std::string_view utf8) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << WindowsIniBytes(utf8);
}
