/*
 * Keeps an INI file as a vector of parsed lines, each with its original text, kind, name and
 * folded name, so that a write edits or inserts single lines and Serialize gives every other line
 * back unchanged, ending with CR LF. Reads go through SectionRanges, which lists every copy of a
 * section as a header-to-end range, and FindKey, which searches those ranges in file order, so the
 * first key wins. Caller names are converted to code page 1251 and trimmed, checked by the
 * *Problem functions, then folded for comparing. IniFile reads the file anew on each call; Modify
 * parses it, applies one IniText change, and replaces the file only when the serialized bytes
 * differ.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/ini_line.h"

namespace platform {
namespace {

using ini_line::Fold;
using ini_line::FoldedName;
using ini_line::HasMatchingQuotes;
using ini_line::IsBlank;
using ini_line::StoredName;
using ini_line::Trim;

// The text to store so that the reader gives the value back unchanged.
std::string StoredValue(std::string_view utf8) {
    // The check runs on the converted text. For example, the value "x" in quotes is stored wrapped
    // in one more pair of quotes; ValueOf trims, strips one pair and gives the quoted "x" back. An
    // empty value is stored bare.
    std::string value = Utf8ToCp1251(utf8);
    bool needsQuotes = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || HasMatchingQuotes(value));
    return needsQuotes ? '"' + value + '"' : value;
}

bool HoldsLineBreakOrNul(std::string_view text) {
    // The explicit length of 3 keeps the NUL in the search set; the bare literal would end before
    // it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// An empty result means the name is accepted; callers turn any other text into a refusal. The name
// arrives trimmed, so a name of only blanks counts as empty.
std::string SectionNameProblem(std::string_view stored) {
    if (stored.empty()) return "пустое имя раздела";
    if (HoldsLineBreakOrNul(stored) || stored.find(']') != std::string_view::npos) {
        return "недопустимое имя раздела \"" + Cp1251ToUtf8(stored) + "\"";
    }
    return {};
}

std::string KeyNameProblem(std::string_view stored) {
    if (stored.empty()) return "пустое имя ключа";
    // Each of these would make the line read back differently: '=' would split the key, a leading
    // ';' makes a comment and a leading '[' a section header (see Classify).
    if (HoldsLineBreakOrNul(stored) || stored.find('=') != std::string_view::npos || stored.front() == ';' ||
        stored.front() == '[') {
        return "недопустимое имя ключа \"" + Cp1251ToUtf8(stored) + "\"";
    }
    return {};
}

std::string ValueProblem(std::string_view storedKey, std::string_view utf8Value) {
    // Checked on the UTF-8 text before any conversion.
    if (HoldsLineBreakOrNul(utf8Value)) {
        return "значение ключа \"" + Cp1251ToUtf8(storedKey) + "\" содержит перевод строки или нулевой символ";
    }
    return {};
}

std::string KeyLine(std::string_view storedKey, std::string_view utf8Value) {
    return std::string(storedKey) + '=' + StoredValue(utf8Value);
}

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Reads the whole file; returns 0 or the errno of the failure.
int ReadWholeFile(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    bytes.clear();
    // Room for the whole file at once, and one byte more to see its end without another pass;
    // a file that grows meanwhile is read on in steps.
    struct stat status {};
    // A 100-byte file gets room 101, so the first read returns 100 without filling the buffer and
    // the next returns 0. When fstat fails or reports size 0, reading starts with 65536 bytes.
    size_t room = fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<size_t>(status.st_size) + 1 : 65536;
    int error = 0;
    for (;;) {
        if (bytes.size() == room) room *= 2;
        const size_t used = bytes.size();
        bytes.resize(room);
        ssize_t count = read(fd, bytes.data() + used, room - used);
        // A failed read returns -1, so the size goes back to the bytes already held.
        bytes.resize(used + static_cast<size_t>(std::max<ssize_t>(count, 0)));
        if (count == 0) break;
        // An interrupted read is simply retried by the loop.
        if (count < 0 && errno != EINTR) {
            error = errno;
            break;
        }
    }
    close(fd);
    return error;
}

}  // namespace

// ---- IniText ----

IniText::Line IniText::ParseLine(std::string text) {
    Line line;
    const ini_line::Parts parts = ini_line::Classify(text);
    line.kind = parts.kind;
    // The name is copied before text is moved at 352, because parts.name is a view into text's
    // buffer.
    line.name = parts.name;
    line.valueStart = parts.valueStart;
    line.foldedName = Fold(line.name);
    line.text = std::move(text);
    return line;
}

IniText IniText::Parse(std::string_view fileBytes) {
    IniText result;
    // Splits on LF and drops one CR before it, so "a\r\nb" and "a\nb" both give lines "a" and "b".
    // A final line end adds no empty line, and an empty file gives no lines.
    while (!fileBytes.empty()) {
        size_t end = fileBytes.find('\n');
        std::string_view text = fileBytes.substr(0, end);
        fileBytes.remove_prefix(end == std::string_view::npos ? fileBytes.size() : end + 1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        result.lines_.push_back(ParseLine(std::string(text)));
    }
    return result;
}

std::string IniText::Serialize() const {
    std::string bytes;
    for (const Line& line : lines_) {
        // Every line gets CR LF, the last one too, so "a\nb" serializes as "a\r\nb\r\n".
        bytes += line.text;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<IniText::Range> IniText::SectionRanges(const std::string& foldedSection) const {
    std::vector<Range> ranges;
    bool inside = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != ini_line::Kind::Section) continue;
        // A range ends at the next header of any name. For the lines [A], x=1, [B], [a], y=2 and
        // the name "a", the ranges are {0,2} and {3,5}. Lines above the first header are in no
        // range.
        if (inside) ranges.back().end = i;
        inside = lines_[i].foldedName == foldedSection;
        if (inside) ranges.push_back({i, lines_.size()});
    }
    return ranges;
}

size_t IniText::FindKey(const std::string& foldedSection, const std::string& foldedKey) const {
    for (const Range& range : SectionRanges(foldedSection)) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            if (lines_[i].kind == ini_line::Kind::Key && lines_[i].foldedName == foldedKey) return i;
        }
    }
    return lines_.size();
}

// Just after the section's last line that is not blank, so blank lines that part it from the
// next section stay below it.
size_t IniText::AppendPosition(const Range& range) const {
    size_t position = range.end;
    while (position > range.header + 1 && Trim(lines_[position - 1].text).empty()) --position;
    return position;
}

void IniText::AppendSection(const std::string& section, const std::vector<std::string>& keyLines) {
    // A blank separator line is added only when the file has lines and its last one is not blank.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(ParseLine(""));
    lines_.push_back(ParseLine('[' + section + ']'));
    for (const std::string& keyLine : keyLines) lines_.push_back(ParseLine(keyLine));
}

void IniText::RemoveSectionLines(const Range& range) {
    // Lines after the range shift down, so any later range computed earlier must already be gone.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(AppendPosition(range)));
}

std::string IniText::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    size_t index = FindKey(FoldedName(section), FoldedName(key));
    // The default comes back as given only when no key line matches; a key with an empty value
    // returns "".
    if (index == lines_.size()) return std::string(defaultValue);
    const Line& line = lines_[index];
    return Cp1251ToUtf8(ini_line::ValueOf(std::string_view(line.text).substr(line.valueStart)));
}

bool IniText::SectionExists(std::string_view section) const {
    // A section holding only comments or blank lines does not exist.
    return !ReadKeys(section).empty();
}

std::vector<IniEntry> IniText::ReadSection(std::string_view section) const {
    std::vector<IniEntry> entries;
    std::set<std::string> seen;
    for (const Range& range : SectionRanges(FoldedName(section))) {
        for (size_t i = range.header + 1; i < range.end; ++i) {
            const Line& line = lines_[i];
            // The folded-name set keeps only the first of equal keys, across all copies of the
            // section; the key keeps the file's spelling.
            if (line.kind != ini_line::Kind::Key || !seen.insert(line.foldedName).second) continue;
            entries.push_back({Cp1251ToUtf8(line.name),
                               Cp1251ToUtf8(ini_line::ValueOf(std::string_view(line.text).substr(line.valueStart)))});
        }
    }
    return entries;
}

std::vector<std::string> IniText::ReadKeys(std::string_view section) const {
    std::vector<std::string> keys;
    for (IniEntry& entry : ReadSection(section)) keys.push_back(std::move(entry.key));
    return keys;
}

IniResult IniText::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string storedSection = StoredName(section);
    std::string storedKey = StoredName(key);
    // All three checks run before any line changes, and the first non-empty problem is returned.
    for (const std::string& problem :
         {SectionNameProblem(storedSection), KeyNameProblem(storedKey), ValueProblem(storedKey, value)}) {
        if (!problem.empty()) return IniResult::Failure(problem);
    }
    std::string foldedSection = Fold(storedSection);
    size_t index = FindKey(foldedSection, Fold(storedKey));
    if (index < lines_.size()) {
        // The line is rebuilt from the file's spelling of the key, and the blanks around '=' are
        // dropped. "Color = red" written as "color" with "blue" becomes "Color=blue".
        lines_[index] = ParseLine(KeyLine(lines_[index].name, value));
        return {};
    }
    std::vector<Range> ranges = SectionRanges(foldedSection);
    if (ranges.empty()) {
        AppendSection(storedSection, {KeyLine(storedKey, value)});
    } else {
        // A new key goes into the first copy of a section that appears more than once.
        size_t position = AppendPosition(ranges.front());
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), ParseLine(KeyLine(storedKey, value)));
    }
    return {};
}

void IniText::EraseSection(std::string_view section) {
    std::vector<Range> ranges = SectionRanges(FoldedName(section));
    // Later copies are removed first so the earlier ranges' indexes stay valid.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) RemoveSectionLines(*range);
}

IniResult IniText::ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries) {
    std::string storedSection = StoredName(section);
    if (std::string problem = SectionNameProblem(storedSection); !problem.empty()) return IniResult::Failure(problem);
    std::vector<std::string> keyLines;
    // Every entry is checked before any line changes, so a refusal leaves the text untouched.
    for (const IniEntry& entry : entries) {
        std::string storedKey = StoredName(entry.key);
        for (const std::string& problem : {KeyNameProblem(storedKey), ValueProblem(storedKey, entry.value)}) {
            if (!problem.empty()) return IniResult::Failure(problem);
        }
        keyLines.push_back(KeyLine(storedKey, entry.value));
    }

    std::vector<Range> ranges = SectionRanges(Fold(storedSection));
    if (ranges.empty()) {
        AppendSection(storedSection, keyLines);
        return {};
    }
    // Later copies of the section go first, so that the first one's line numbers stay valid.
    for (size_t i = ranges.size() - 1; i > 0; --i) RemoveSectionLines(ranges[i]);
    const Range& first = ranges.front();
    size_t position = AppendPosition(first);
    for (size_t i = first.end; i-- > first.header + 1;) {
        if (lines_[i].kind != ini_line::Kind::Key) continue;
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        position = i;
    }
    // When the section held no key, nothing was erased and the position is still right.
    std::vector<Line> newLines;
    for (std::string& keyLine : keyLines) newLines.push_back(ParseLine(std::move(keyLine)));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), newLines.begin(), newLines.end());
    return {};
}

// ---- IniFile ----

IniSnapshot IniFile::Snapshot() const {
    std::string bytes;
    // Any read failure, a missing file included, gives an empty snapshot.
    if (ReadWholeFile(path_, bytes) != 0) return {};
    return IniSnapshot::Parse(std::move(bytes));
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    return Snapshot().ReadString(section, key, defaultValue);
}

bool IniFile::SectionExists(std::string_view section) const {
    return Snapshot().SectionExists(section);
}

std::vector<std::string> IniFile::ReadKeys(std::string_view section) const {
    return Snapshot().ReadKeys(section);
}

std::vector<IniEntry> IniFile::ReadSection(std::string_view section) const {
    return Snapshot().ReadSection(section);
}

IniResult IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    return Modify([&](IniText& text) { return text.WriteString(section, key, value); });
}

IniResult IniFile::EraseSection(std::string_view section) {
    return Modify([&](IniText& text) {
        text.EraseSection(section);
        return IniResult{};
    });
}

IniResult IniFile::ReplaceSection(std::string_view section, const std::vector<IniEntry>& entries) {
    return Modify([&](IniText& text) { return text.ReplaceSection(section, entries); });
}

template <typename Change>
IniResult IniFile::Modify(Change change) {
    std::string old;
    // A missing file reads as empty so the first write creates it; any other read error refuses
    // the write, keeping the unreadable content.
    if (int error = ReadWholeFile(path_, old); error != 0 && error != ENOENT) {
        return IniResult::Failure("Не удалось прочитать файл \"" + path_ + "\": " + ErrorText(error));
    }
    IniText text = IniText::Parse(old);
    // A refusal from the change gets the file's name added by WriteFailure.
    if (IniResult result = change(text); !result) return WriteFailure(result.error);
    std::string bytes = text.Serialize();
    // Compared with the raw bytes, so an unchanged file with CR LF ends is left alone, while an
    // LF-only file is rewritten with CR LF.
    if (bytes == old) return {};
    FileReplaceResult saved = ReplaceFileAtomically(path_, bytes);
    return saved ? IniResult{} : IniResult::Failure(std::move(saved.error));
}

IniResult IniFile::WriteFailure(const std::string& reason) const {
    return IniResult::Failure("Не удалось записать файл \"" + path_ + "\": " + reason);
}

}  // namespace platform
