/*
 * Every read goes through a fresh snapshot of the file, so it sees earlier writes, and every write
 * goes straight to the file object. List writes turn each entry into comma text, put the
 * unreadable values after the entries and hand the whole counted section to one replace call. With
 * no file opened, reads come from an empty snapshot and writes return the failure below.
 */
#include "storage/options_file.h"

#include "storage/comma_text.h"
#include "storage/settings_keys.h"

std::unique_ptr<TOptions> Options;

namespace {

// The failure that every write returns while no file is open.
platform::IniResult NoFile() {
    return platform::IniResult::Failure("Файл настроек не открыт");
}

}  // namespace

void TOptions::OpenIniFile(const std::string& fileName) {
    // Replaces any file opened before; every later snapshot and write uses the new one.
    iniFile_ = std::make_unique<platform::IniFile>(fileName);
}

OptionsSnapshot TOptions::Snapshot() const {
    return iniFile_ ? OptionsSnapshot(iniFile_->Snapshot()) : OptionsSnapshot();
}

int TOptions::ReadInteger(std::string_view key, int defaultValue) const {
    return Snapshot().ReadInteger(key, defaultValue);
}

platform::IniResult TOptions::WriteInteger(std::string_view key, int value) {
    return WriteString(key, std::to_string(value));
}

std::string TOptions::ReadString(std::string_view key, std::string_view defaultValue) const {
    return Snapshot().ReadString(key, defaultValue);
}

platform::IniResult TOptions::WriteString(std::string_view key, std::string_view value) {
    if (!iniFile_) return NoFile();
    return iniFile_->WriteString(settings_keys::kOptionsSection, key, value);
}

void TOptions::ReadList(std::string_view section, EntryList& list, int fieldCount, StringList* unreadable) const {
    Snapshot().ReadList(section, list, fieldCount, unreadable);
}

platform::IniResult TOptions::WriteList(std::string_view section, const EntryList& list, const StringList& unreadable) {
    StringList values;
    // Entries come first, in list order, so I1 to In hold the list, and the unreadable values
    // follow from In+1 on.
    for (const FieldList& fields : list) values.push_back(storage::FieldsToCommaText(fields));
    values.insert(values.end(), unreadable.begin(), unreadable.end());
    return WriteCounted(section, values);
}

void TOptions::ReadStrings(std::string_view section, StringList& list) const { Snapshot().ReadStrings(section, list); }

platform::IniResult TOptions::WriteStrings(std::string_view section, const StringList& list) {
    return WriteCounted(section, list);
}

void TOptions::ReadOldList(std::string_view section, EntryList& list) const { Snapshot().ReadOldList(section, list); }

// The whole section is built first and replaces the old one in a single write, so a refused
// write leaves the old list in the file.
platform::IniResult TOptions::WriteCounted(std::string_view section, const StringList& values) {
    if (!iniFile_) return NoFile();
    // The count key comes first, then entries numbered from 1, with values[k - 1] under Ik: three
    // values give ItemsNumber=3, I1, I2 and I3.
    std::vector<platform::IniEntry> entries{{std::string(settings_keys::kItemsNumber), std::to_string(values.size())}};
    for (size_t k = 1; k <= values.size(); ++k) {
        entries.push_back({std::string(settings_keys::kItemPrefix) + std::to_string(k), values[k - 1]});
    }
    return iniFile_->ReplaceSection(section, entries);
}
