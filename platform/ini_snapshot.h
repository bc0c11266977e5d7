#pragma once
// An INI text as read at one moment, for reading only: the file's bytes parsed once, with the
// same reading rules as IniText (see ini_file.h, which gives IniFile::Snapshot). A load that reads many keys takes one
// snapshot, so the file is read and parsed once, not once per key, and holds little more
// memory than the file's own size: lines are found in the bytes, not copied.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_entry.h"

namespace platform {

class IniSnapshot {
public:
    // An empty text: every read gives its default.
    IniSnapshot() = default;
    static IniSnapshot Parse(std::string fileBytes);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> ReadKeys(std::string_view section) const;
    std::vector<IniEntry> ReadSection(std::string_view section) const;

private:
    // One copy of a section: where its name lies in the bytes, and the byte range of the lines
    // below its header. Offsets, not views, so that a copied or moved snapshot stays valid.
    struct Section {
        size_t nameBegin = 0;
        size_t nameSize = 0;
        size_t bodyBegin = 0;
        size_t bodyEnd = 0;
    };

    // Calls visit(name, afterEquals) for every key line of every copy of the section, in file
    // order, until visit returns false.
    template <typename Visit>
    void ForEachKeyLine(std::string_view section, Visit visit) const;

    std::string bytes_;
    std::vector<Section> sections_;
};

}  // namespace platform
