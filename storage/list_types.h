#pragma once
// The lists of the settings file in memory.

#include <string>
#include <vector>

using FieldList = std::vector<std::string>;   // one list entry: its text fields
using EntryList = std::vector<FieldList>;     // a list of entries, as the list sections hold them
using StringList = std::vector<std::string>;  // a plain list (operators, groups)
