#pragma once
// Where the settings file keeps what: the section of the settings, and the keys of counted
// list sections ("ItemsNumber", then "I1" upwards) and of the old ones ("DialNumber", "D1"...).

#include <cstddef>
#include <string_view>

namespace settings_keys {

constexpr std::string_view kOptionsSection = "Options";
constexpr std::string_view kItemsNumber = "ItemsNumber";
constexpr std::string_view kItemPrefix = "I";
constexpr std::string_view kOldNumber = "DialNumber";
constexpr std::string_view kOldItemPrefix = "D";
constexpr size_t kOldEntryFieldCount = 6;

}  // namespace settings_keys
