#pragma once
// A key of an INI section with its value, as the readers give them (UTF-8).

#include <string>

namespace platform {

struct IniEntry {
    std::string key;
    std::string value;
    bool operator==(const IniEntry&) const = default;
};

}  // namespace platform
