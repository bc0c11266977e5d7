#pragma once
// The settings object: the only way into the settings file "Lorvenix.INI". It reads and writes
// the keys of section "Options" and the list sections: counted sections ("ItemsNumber", then
// "I1" upwards) whose entries are field lists in comma text or plain strings, and the old
// read-only sections ("DialNumber", then "D1" upwards) of six-field entries.
//
// Every call goes to the file (see platform/ini_file.h): nothing is cached, nothing needs
// flushing, and each read sees every earlier write. Code that reads many keys or lists at once
// takes one Snapshot and reads them from it, so the file is parsed once for all of them. The
// list readers append and never clear the list they are given. A write returns
// its failure with a text that names the file; a failed write leaves the file as it was (a list
// section is replaced in one atomic write, never erased first). Before OpenIniFile every read
// gives its default and every write fails.
//
// Used on the user-interface thread only; no lock is taken.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "storage/list_types.h"
#include "storage/options_snapshot.h"

class TOptions {
public:
    TOptions() = default;

    // Switches to the file (it need not exist yet).
    void OpenIniFile(const std::string& fileName);

    // The file as it is now, read and parsed once; before OpenIniFile, a snapshot of defaults.
    OptionsSnapshot Snapshot() const;

    // Decimal, or hexadecimal after "0x"/"0X"; the default when missing or not a whole number.
    int ReadInteger(std::string_view key, int defaultValue) const;
    platform::IniResult WriteInteger(std::string_view key, int value);
    // A value is read up to 2047 characters.
    std::string ReadString(std::string_view key, std::string_view defaultValue) const;
    platform::IniResult WriteString(std::string_view key, std::string_view value);

    // Appends the section's entries that have exactly fieldCount fields; the values of the
    // others, as the file holds them, go to unreadable when it is given.
    void ReadList(std::string_view section, EntryList& list, int fieldCount, StringList* unreadable = nullptr) const;
    // Leaves the section holding exactly "ItemsNumber" and "I1".."In": the list's entries, then
    // the unreadable values as they are, so that a save keeps what it could not show.
    platform::IniResult WriteList(std::string_view section, const EntryList& list, const StringList& unreadable = {});
    // Appends the section's strings; an entry key that is missing gives an empty string.
    void ReadStrings(std::string_view section, StringList& list) const;
    platform::IniResult WriteStrings(std::string_view section, const StringList& list);
    // Appends the old section's entries that have exactly 6 fields.
    void ReadOldList(std::string_view section, EntryList& list) const;

private:
    platform::IniResult WriteCounted(std::string_view section, const StringList& values);

    std::unique_ptr<platform::IniFile> iniFile_;
};

// The process-wide settings object; the main window creates it at start-up.
extern std::unique_ptr<TOptions> Options;
