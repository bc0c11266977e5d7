#include "storage/options_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "storage/comma_text.h"
#include "storage/settings_keys.h"
#include "storage/whole_number.h"

namespace {

constexpr size_t kMaxStringLength = 2047;
// A plain list fills missing entry keys with empty strings, so a hand-damaged count such as
// 2000000000 must not be trusted: no list of the program comes near this many entries.
constexpr int kMaxPlainListEntries = 100000;

std::string FirstCharacters(std::string utf8, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        bool startsCharacter = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count) {
            utf8.resize(i);
            break;
        }
    }
    return utf8;
}

// The values of a counted section by their number 1..count; keys outside that range, with
// leading zeros or another prefix are not entries.
std::map<int, std::string> CountedValues(const platform::IniSnapshot& text, std::string_view section, int count,
                                         std::string_view prefix) {
    std::map<int, std::string> values;
    if (count <= 0) return values;
    for (platform::IniEntry& entry : text.ReadSection(section)) {
        std::string_view key = entry.key;
        if (key.size() <= prefix.size() || (key[0] | 0x20) != (prefix[0] | 0x20) || key[prefix.size()] == '0') continue;
        std::optional<std::uint64_t> number = ParseDigits(key.substr(prefix.size()), 10, INT32_MAX);
        if (number && *number <= static_cast<std::uint64_t>(count)) {
            values.emplace(static_cast<int>(*number), std::move(entry.value));
        }
    }
    return values;
}

int ReadCount(const platform::IniSnapshot& text, std::string_view section, std::string_view countKey) {
    return ParseWholeNumber(text.ReadString(section, countKey, "")).value_or(0);
}

void AppendEntries(const platform::IniSnapshot& text, std::string_view section, std::string_view countKey,
                   std::string_view prefix, size_t fieldCount, EntryList& list) {
    // A missing entry key reads as an empty text, which has no fields and is never appended.
    int count = ReadCount(text, section, countKey);
    for (const auto& [number, value] : CountedValues(text, section, count, prefix)) {
        FieldList fields = storage::CommaTextToFields(value);
        if (fields.size() == fieldCount) list.push_back(std::move(fields));
    }
}

}  // namespace

int OptionsSnapshot::ReadInteger(std::string_view key, int defaultValue) const {
    // A missing key and an empty value are both not a whole number.
    return ParseWholeNumber(text_.ReadString(settings_keys::kOptionsSection, key, "")).value_or(defaultValue);
}

std::string OptionsSnapshot::ReadString(std::string_view key, std::string_view defaultValue) const {
    return FirstCharacters(text_.ReadString(settings_keys::kOptionsSection, key, defaultValue), kMaxStringLength);
}

void OptionsSnapshot::ReadList(std::string_view section, EntryList& list, int fieldCount) const {
    if (fieldCount < 0) return;
    // A section without keys does not exist; then the list stays as it is.
    AppendEntries(text_, section, settings_keys::kItemsNumber, settings_keys::kItemPrefix,
                  static_cast<size_t>(fieldCount), list);
}

void OptionsSnapshot::ReadStrings(std::string_view section, StringList& list) const {
    int count = std::min(ReadCount(text_, section, settings_keys::kItemsNumber), kMaxPlainListEntries);
    std::map<int, std::string> values = CountedValues(text_, section, count, settings_keys::kItemPrefix);
    for (int number = 1; number <= count; ++number) {
        auto value = values.find(number);
        list.push_back(value == values.end() ? std::string() : std::move(value->second));
    }
}

void OptionsSnapshot::ReadOldList(std::string_view section, EntryList& list) const {
    AppendEntries(text_, section, settings_keys::kOldNumber, settings_keys::kOldItemPrefix,
                  settings_keys::kOldEntryFieldCount, list);
}
