#include "platform/ini_snapshot.h"

#include <optional>
#include <unordered_set>

#include "platform/cp1251.h"
#include "platform/ini_line.h"

namespace platform {
namespace {

// The line starting at `position` without its line end (LF or CR LF), and where the next begins.
std::string_view LineAt(std::string_view bytes, size_t position, size_t& next) {
    size_t end = bytes.find('\n', position);
    next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Where the line of the '[' at `position` starts, when the '[' is its first visible character
// and so the line is a section header.
std::optional<size_t> HeaderLineStart(std::string_view bytes, size_t position) {
    while (position > 0 && bytes[position - 1] != '\n') {
        if (!ini_line::IsBlank(bytes[--position])) return std::nullopt;
    }
    return position;
}

}  // namespace

// Only section headers are looked for here, by their '['; the key lines are looked at when a
// read asks for their section. A file of millions of short lines is thus passed over at the
// speed of a byte search.
IniSnapshot IniSnapshot::Parse(std::string fileBytes) {
    IniSnapshot snapshot;
    snapshot.bytes_ = std::move(fileBytes);
    const std::string_view bytes = snapshot.bytes_;
    for (size_t bracket = bytes.find('['); bracket != std::string_view::npos; bracket = bytes.find('[', bracket + 1)) {
        const std::optional<size_t> lineStart = HeaderLineStart(bytes, bracket);
        if (!lineStart) continue;
        size_t next = 0;
        const std::string_view line = LineAt(bytes, *lineStart, next);
        if (!snapshot.sections_.empty()) snapshot.sections_.back().bodyEnd = *lineStart;
        const std::string_view name = ini_line::Classify(line).name;
        snapshot.sections_.push_back({size_t(name.data() - bytes.data()), name.size(), next, bytes.size()});
        bracket = next - 1;  // the rest of the header line holds no other header
    }
    return snapshot;
}

template <typename Visit>
void IniSnapshot::ForEachKeyLine(std::string_view section, Visit visit) const {
    const std::string folded = ini_line::FoldedName(section);
    const std::string_view bytes = bytes_;
    for (const Section& copy : sections_) {
        if (!ini_line::EqualsFolded(bytes.substr(copy.nameBegin, copy.nameSize), folded)) continue;
        for (size_t position = copy.bodyBegin, next = 0; position < copy.bodyEnd; position = next) {
            const std::string_view line = LineAt(bytes, position, next);
            const ini_line::Parts parts = ini_line::Classify(line);
            if (parts.kind == ini_line::Kind::Key && !visit(parts.name, line.substr(parts.valueStart))) return;
        }
    }
}

std::string IniSnapshot::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    const std::string foldedKey = ini_line::FoldedName(key);
    std::string value(defaultValue);
    ForEachKeyLine(section, [&](std::string_view name, std::string_view afterEquals) {
        if (!ini_line::EqualsFolded(name, foldedKey)) return true;
        value = Cp1251ToUtf8(ini_line::ValueOf(afterEquals));
        return false;
    });
    return value;
}

bool IniSnapshot::SectionExists(std::string_view section) const {
    bool exists = false;
    ForEachKeyLine(section, [&](std::string_view, std::string_view) {
        exists = true;
        return false;
    });
    return exists;
}

std::vector<IniEntry> IniSnapshot::ReadSection(std::string_view section) const {
    std::vector<IniEntry> entries;
    std::unordered_set<std::string> seen;
    ForEachKeyLine(section, [&](std::string_view name, std::string_view afterEquals) {
        if (seen.insert(ini_line::Fold(name)).second) {
            entries.push_back({Cp1251ToUtf8(name), Cp1251ToUtf8(ini_line::ValueOf(afterEquals))});
        }
        return true;
    });
    return entries;
}

std::vector<std::string> IniSnapshot::ReadKeys(std::string_view section) const {
    std::vector<std::string> keys;
    for (IniEntry& entry : ReadSection(section)) keys.push_back(std::move(entry.key));
    return keys;
}

}  // namespace platform
