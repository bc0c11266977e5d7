#pragma once
// The settings file as read at one moment (TOptions::Snapshot): the file is read and parsed
// once, then every key and list is read from that one parse. A load of a list or of the
// start-up settings takes one snapshot; the next load takes a new one and so sees every write
// made since, ours or another program's. A snapshot never changes, so it sees no write made
// after it was taken.
//
// The reads follow the rules of TOptions (options_file.h): list readers append, never clear.
// A counted section's "ItemsNumber" bounds its entries when it is a whole number from 0 up;
// any other count (text, negative, too large) reads every entry key the section holds.

#include <string>
#include <string_view>

#include "platform/ini_snapshot.h"
#include "storage/list_types.h"

class OptionsSnapshot {
public:
    // No file: every read gives its default, every list stays as it is.
    OptionsSnapshot() = default;
    explicit OptionsSnapshot(platform::IniSnapshot text) : text_(std::move(text)) {}

    // Decimal, or hexadecimal after "0x"/"0X"; the default when missing or not a whole number.
    int ReadInteger(std::string_view key, int defaultValue) const;
    // A value is read up to 2047 characters.
    std::string ReadString(std::string_view key, std::string_view defaultValue) const;
    // A section exists when it holds at least one key.
    bool SectionExists(std::string_view section) const;
    // Appends the section's entries that have exactly fieldCount fields; the values of the
    // others, as the file holds them, go to unreadable when it is given.
    void ReadList(std::string_view section, EntryList& list, int fieldCount, StringList* unreadable = nullptr) const;
    // Appends the section's strings; an entry key that is missing gives an empty string.
    void ReadStrings(std::string_view section, StringList& list) const;
    // Appends the old section's entries that have exactly 6 fields.
    void ReadOldList(std::string_view section, EntryList& list) const;

private:
    platform::IniSnapshot text_;
};
