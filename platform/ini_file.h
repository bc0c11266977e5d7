#pragma once
// The settings file: an INI text in code page 1251 with CR LF line ends, read and written by
// the rules of the Windows private-profile functions, so that a file written on a Cyrillic
// Windows machine reads the same here and ours reads there.
//
// Names and values in this interface are UTF-8; the file holds code page 1251 (a character that
// the code page cannot hold is stored as '?', see cp1251.h).
//
// Reading (IniText, IniFile and the read-only IniSnapshot read alike):
// - A section starts at a line "[name]"; a key line is "key=value"; a line whose first visible
//   character is ';' is a comment. Lines above the first section belong to none. LF-only files
//   read as well as CR LF ones.
// - Section and key names are compared without regard to case, for Latin and Cyrillic letters
//   (including Ё and the other letters of code page 1251). Blanks around names are ignored.
// - A section that appears more than once reads as one section, in file order; of two equal keys
//   the first wins.
// - Blanks around a value are dropped, then one pair of matching quotes ("..." or '...')
//   around the whole value, as the Windows reader does.
// - A section "exists" when it holds at least one key, as the Windows key listing sees it.
//
// Writing:
// - A write changes only the lines it must: an existing key's line is rewritten in place, a new
//   key goes after the last line of its section, a new section goes at the end of the file. All
//   other lines, comments included, stay as they were; the file is written back with CR LF.
//   Erasing a section removes every copy of it: its header and all its lines up to the next
//   section, except the blank lines at its end.
// - A value whose first or last character is a blank, or that begins and ends with the same
//   quote, is written inside one more pair of double quotes, so that the reader's stripping (ours
//   and the Windows one) gives it back unchanged.
// - Names that the file cannot hold (empty, line breaks, '=' in a key, ']' in a section, a key
//   beginning with ';' or '[') and values holding a line break or a NUL are refused.
// - Every write of IniFile replaces the file atomically: a temporary file in the same folder is
//   written, flushed to disk and renamed over the old one. A refused write leaves the old file
//   as it was and returns an error text that names the file. A write that would not change the
//   file's bytes leaves the file alone.
// - A missing file reads as an empty one and is created by the first write. A file that exists
//   but cannot be read reads as empty too, and every write to it is refused, since writing would
//   throw its content away.
//
// No class here takes a lock: one thread at a time per file.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini_entry.h"
#include "platform/ini_line.h"
#include "platform/ini_snapshot.h"

namespace platform {

// The outcome of a write: success, or the reason it was refused.
struct IniResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static IniResult Failure(std::string error) { return {false, std::move(error)}; }
};

// An INI text in memory, parsed from and serialised to the bytes of the file.
class IniText {
public:
    static IniText Parse(std::string_view fileBytes);
    std::string Serialize() const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool SectionExists(std::string_view section) const;
    // The keys of the section in file order, each once, spelt as in the file.
    std::vector<std::string> ReadKeys(std::string_view section) const;
    // The keys with their values, as ReadKeys and ReadString give them.
    std::vector<IniEntry> ReadSection(std::string_view section) const;

    IniResult WriteString(std::string_view section, std::string_view key, std::string_view value);
    void EraseSection(std::string_view section);
    // Makes the entries the section's only keys. Comments and blank lines in the section stay.
    IniResult ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries);

private:
    struct Line {
        std::string text;  // code page 1251, without the line end
        ini_line::Kind kind = ini_line::Kind::Other;
        std::string name;  // the section's or key's name as in the file
        std::string foldedName;
        size_t valueStart = 0;  // key lines: where the text after '=' begins
    };
    struct Range {
        size_t header;
        size_t end;  // one past the section's last line
    };

    static Line ParseLine(std::string text);
    std::vector<Range> SectionRanges(const std::string& foldedSection) const;
    // Index of the key's line, or the number of lines when there is none.
    size_t FindKey(const std::string& foldedSection, const std::string& foldedKey) const;
    size_t AppendPosition(const Range& range) const;
    void AppendSection(const std::string& section, const std::vector<std::string>& keyLines);
    void RemoveSectionLines(const Range& range);

    std::vector<Line> lines_;
};

// The INI text of one file on disk; every call reads the file anew, so each read sees every
// earlier write, ours or another program's.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // The file as it is now, for many reads at once: one read of the file, one parse.
    IniSnapshot Snapshot() const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool SectionExists(std::string_view section) const;
    std::vector<std::string> ReadKeys(std::string_view section) const;
    std::vector<IniEntry> ReadSection(std::string_view section) const;

    IniResult WriteString(std::string_view section, std::string_view key, std::string_view value);
    IniResult EraseSection(std::string_view section);
    IniResult ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries);

private:
    template <typename Change>
    IniResult Modify(Change change);
    IniResult WriteFailure(const std::string& reason) const;

    std::string path_;
};

}  // namespace platform
