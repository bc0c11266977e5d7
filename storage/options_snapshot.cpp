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

// The count of a counted section when it is one: a whole number from 0 up. A count that is not
// (missing, text, negative, too large for a number) says nothing about the entries, so none of
// them is dropped for it: every entry key of the section counts, in the order of its number.
// Every key, not those up to the first gap: a missing entry key never ends a list (the entries
// after it are still read under their own numbers), so stopping there would hide entries that a
// save would then erase.
std::optional<int> ReadCount(const platform::IniSnapshot& text, std::string_view section, std::string_view countKey) {
    std::optional<int> count = ParseWholeNumber(text.ReadString(section, countKey, ""));
    if (count && *count < 0) return std::nullopt;
    return count;
}

// The values of a counted section by their number: 1..count, or every number when the count says
// nothing; keys with leading zeros or another prefix are not entries.
std::map<int, std::string> CountedValues(const platform::IniSnapshot& text, std::string_view section,
                                         std::optional<int> count, std::string_view prefix) {
    std::map<int, std::string> values;
    if (count == 0) return values;
    for (platform::IniEntry& entry : text.ReadSection(section)) {
        std::string_view key = entry.key;
        if (key.size() <= prefix.size() || (key[0] | 0x20) != (prefix[0] | 0x20) || key[prefix.size()] == '0') continue;
        std::optional<std::uint64_t> number = ParseDigits(key.substr(prefix.size()), 10, INT32_MAX);
        if (number && (!count || *number <= static_cast<std::uint64_t>(*count))) {
            values.emplace(static_cast<int>(*number), std::move(entry.value));
        }
    }
    return values;
}

void AppendEntries(const platform::IniSnapshot& text, std::string_view section, std::string_view countKey,
                   std::string_view prefix, size_t fieldCount, EntryList& list, StringList* unreadable) {
    const std::optional<int> count = ReadCount(text, section, countKey);
    for (auto& [number, value] : CountedValues(text, section, count, prefix)) {
        FieldList fields = storage::CommaTextToFields(value);
        if (fields.size() == fieldCount) {
            list.push_back(std::move(fields));
        } else if (unreadable) {
            unreadable->push_back(std::move(value));
        }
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

bool OptionsSnapshot::SectionExists(std::string_view section) const { return text_.SectionExists(section); }

void OptionsSnapshot::ReadList(std::string_view section, EntryList& list, int fieldCount,
                               StringList* unreadable) const {
    if (fieldCount < 0) return;
    // A section without keys does not exist; then the list stays as it is.
    AppendEntries(text_, section, settings_keys::kItemsNumber, settings_keys::kItemPrefix,
                  static_cast<size_t>(fieldCount), list, unreadable);
}

void OptionsSnapshot::ReadStrings(std::string_view section, StringList& list) const {
    const std::optional<int> count = ReadCount(text_, section, settings_keys::kItemsNumber);
    std::map<int, std::string> values = CountedValues(text_, section, count, settings_keys::kItemPrefix);
    const int last = std::min(count.value_or(values.empty() ? 0 : values.rbegin()->first), kMaxPlainListEntries);
    for (int number = 1; number <= last; ++number) {
        auto value = values.find(number);
        list.push_back(value == values.end() ? std::string() : std::move(value->second));
    }
}

void OptionsSnapshot::ReadOldList(std::string_view section, EntryList& list) const {
    AppendEntries(text_, section, settings_keys::kOldNumber, settings_keys::kOldItemPrefix,
                  settings_keys::kOldEntryFieldCount, list, nullptr);
}
