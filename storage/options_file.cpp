#include "storage/options_file.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "storage/comma_text.h"
#include "storage/whole_number.h"

std::unique_ptr<TOptions> Options;

namespace {

constexpr std::string_view kOptionsSection = "Options";
constexpr std::string_view kItemsNumberKey = "ItemsNumber";
constexpr std::string_view kItemPrefix = "I";
constexpr std::string_view kOldNumberKey = "DialNumber";
constexpr std::string_view kOldItemPrefix = "D";
constexpr size_t kOldEntryFieldCount = 6;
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
std::map<int, std::string> CountedValues(const platform::IniText& text, std::string_view section, int count,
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

int ReadCount(const platform::IniText& text, std::string_view section, std::string_view countKey) {
    return ParseWholeNumber(text.ReadString(section, countKey, "")).value_or(0);
}

void AppendEntries(const platform::IniText& text, std::string_view section, std::string_view countKey,
                   std::string_view prefix, size_t fieldCount, EntryList& list) {
    // A missing entry key reads as an empty text, which has no fields and is never appended.
    int count = ReadCount(text, section, countKey);
    for (const auto& [number, value] : CountedValues(text, section, count, prefix)) {
        FieldList fields = storage::CommaTextToFields(value);
        if (fields.size() == fieldCount) list.push_back(std::move(fields));
    }
}

platform::IniResult NoFile() {
    return platform::IniResult::Failure("Файл настроек не открыт");
}

}  // namespace

void TOptions::OpenIniFile(const std::string& fileName) {
    iniFile_ = std::make_unique<platform::IniFile>(fileName);
}

int TOptions::ReadInteger(std::string_view key, int defaultValue) const {
    if (!iniFile_) return defaultValue;
    // A missing key and an empty value are both not a whole number.
    return ParseWholeNumber(iniFile_->ReadString(kOptionsSection, key, "")).value_or(defaultValue);
}

platform::IniResult TOptions::WriteInteger(std::string_view key, int value) {
    return WriteString(key, std::to_string(value));
}

std::string TOptions::ReadString(std::string_view key, std::string_view defaultValue) const {
    if (!iniFile_) return std::string(defaultValue);
    return FirstCharacters(iniFile_->ReadString(kOptionsSection, key, defaultValue), kMaxStringLength);
}

platform::IniResult TOptions::WriteString(std::string_view key, std::string_view value) {
    if (!iniFile_) return NoFile();
    return iniFile_->WriteString(kOptionsSection, key, value);
}

void TOptions::ReadList(std::string_view section, EntryList& list, int fieldCount) const {
    if (!iniFile_ || fieldCount < 0) return;
    // A section without keys does not exist; then the list stays as it is.
    AppendEntries(iniFile_->Load(), section, kItemsNumberKey, kItemPrefix, static_cast<size_t>(fieldCount), list);
}

platform::IniResult TOptions::WriteList(std::string_view section, const EntryList& list) {
    StringList values;
    for (const FieldList& fields : list) values.push_back(storage::FieldsToCommaText(fields));
    return WriteCounted(section, values);
}

void TOptions::ReadStrings(std::string_view section, StringList& list) const {
    if (!iniFile_) return;
    platform::IniText text = iniFile_->Load();
    int count = std::min(ReadCount(text, section, kItemsNumberKey), kMaxPlainListEntries);
    std::map<int, std::string> values = CountedValues(text, section, count, kItemPrefix);
    for (int number = 1; number <= count; ++number) {
        auto value = values.find(number);
        list.push_back(value == values.end() ? std::string() : std::move(value->second));
    }
}

platform::IniResult TOptions::WriteStrings(std::string_view section, const StringList& list) {
    return WriteCounted(section, list);
}

void TOptions::ReadOldList(std::string_view section, EntryList& list) const {
    if (!iniFile_) return;
    AppendEntries(iniFile_->Load(), section, kOldNumberKey, kOldItemPrefix, kOldEntryFieldCount, list);
}

// The whole section is built first and replaces the old one in a single write, so a refused
// write leaves the old list in the file.
platform::IniResult TOptions::WriteCounted(std::string_view section, const StringList& values) {
    if (!iniFile_) return NoFile();
    std::vector<platform::IniEntry> entries{{std::string(kItemsNumberKey), std::to_string(values.size())}};
    for (size_t k = 1; k <= values.size(); ++k) {
        entries.push_back({std::string(kItemPrefix) + std::to_string(k), values[k - 1]});
    }
    return iniFile_->ReplaceSection(section, entries);
}
