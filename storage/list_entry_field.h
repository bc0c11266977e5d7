#pragma once
// One field of a list entry; an entry too short for the index reads as an empty field, so
// that a hand-built entry never makes a reader look past its end.

#include <cstddef>
#include <string>

#include "storage/options_file.h"

inline const std::string& EntryField(const FieldList& entry, size_t index) {
    static const std::string empty;
    return index < entry.size() ? entry[index] : empty;
}
