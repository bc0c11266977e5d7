#include "reader/read_state_file.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "reader/archive_text_file.h"
#include "reader/lorvenixive_data.h"

namespace {

// What the mark lines and the configuration line may hold at most, line end included: the
// line buffers the file was always read with. A longer line is damaged, not a longer value.
constexpr size_t kMarkLineLimit = 17;
constexpr size_t kConfigLineLimit = 1022;
constexpr std::string_view kCountsTag = "SAMESTAMP";

std::string MarkLine(uint32_t mark) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x\n", static_cast<unsigned>(mark));
    return text;
}

// The physical lines of the file: each ends at its LF, and a CR just before the LF belongs to
// the line end. `ended` tells whether the line had its line end (the last one may not).
struct FileLine {
    std::string_view text;
    bool ended = false;
};

std::vector<FileLine> SplitLines(std::string_view bytes) {
    std::vector<FileLine> lines;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back({bytes, false});
            break;
        }
        std::string_view text = bytes.substr(0, lf);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({text, true});
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

// A hexadecimal number after optional blanks and an optional 0x; what follows the digits is
// not looked at. Nothing when there are no digits or the number does not fit 32 bits.
std::optional<uint32_t> ParseHex(std::string_view text) {
    if (text.size() + 1 > kMarkLineLimit) return std::nullopt;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

std::optional<uint32_t> ParseCount(std::string_view text, std::string_view name) {
    if (text.substr(0, name.size()) != name) return std::nullopt;
    text.remove_prefix(name.size());
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void ParseCounts(std::string_view line, ReadState& state) {
    // "SAMESTAMP H:<n> J:<n>"
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.substr(0, first) != kCountsTag) return;
    const auto hours = ParseCount(line.substr(first + 1, second - first - 1), "H:");
    const auto journal = ParseCount(line.substr(second + 1), "J:");
    if (!hours || !journal) return;
    state.hourMarkCount = *hours;
    state.jurnalMarkCount = *journal;
}

}  // namespace

std::string ReadStateText(const ReadState& state) {
    std::string text = MarkLine(state.hourMark) + MarkLine(state.dayMark) + MarkLine(state.jurnalMark) +
                       MarkLine(state.jurnalYear);
    text += state.configLine;
    if (state.configLine.empty() || state.configLine.back() != '\n') text += '\n';
    text += MarkLine(state.monthMark);
    text += std::string(kCountsTag) + " H:" + std::to_string(state.hourMarkCount) +
            " J:" + std::to_string(state.jurnalMarkCount) + "\n";
    return text;
}

ReadState ParseReadState(std::string_view fileBytes) {
    const std::vector<FileLine> lines = SplitLines(fileBytes);
    ReadState state;
    uint32_t* const marks[] = {&state.hourMark, &state.dayMark, &state.jurnalMark, &state.jurnalYear};
    for (size_t i = 0; i < 4 && i < lines.size(); ++i) {
        if (const auto mark = ParseHex(lines[i].text)) *marks[i] = *mark;
    }
    if (lines.size() > 4 && lines[4].ended && lines[4].text.size() + 1 <= kConfigLineLimit) {
        state.configLine = platform::Cp1251ToUtf8(lines[4].text) + "\n";
    }
    if (lines.size() > 5) {
        if (const auto mark = ParseHex(lines[5].text)) state.monthMark = *mark;
    }
    if (lines.size() > 6) ParseCounts(lines[6].text, state);
    return state;
}

bool ReplaceFileWhole(const std::filesystem::path& path, std::string_view bytes) {
    return platform::ReplaceFileAtomically(path.string(), bytes).ok;
}

void LorvenixiveDataClass::LoadOldDates() {
    std::ifstream file(Folder / OldDatesFileName, std::ios::binary);
    if (!file) return;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const ReadState state = ParseReadState(bytes);
    HourMark = state.hourMark;
    DayMark = state.dayMark;
    JurnalMark = state.jurnalMark;
    JurnalYear = static_cast<int>(state.jurnalYear);
    ConfigLine = state.configLine;
    MonthMark = state.monthMark;
    HourMarkCount = state.hourMarkCount;
    JurnalMarkCount = state.jurnalMarkCount;
}

bool LorvenixiveDataClass::SaveOldDates() {
    ReadState state;
    state.hourMark = HourMark;
    state.dayMark = DayMark;
    state.jurnalMark = JurnalMark;
    state.jurnalYear = static_cast<uint32_t>(JurnalYear);
    state.configLine = ConfigLine;
    state.monthMark = MonthMark;
    state.hourMarkCount = HourMarkCount;
    state.jurnalMarkCount = JurnalMarkCount;
    return ReplaceFileWhole(Folder / OldDatesFileName, ArchiveFileBytes(ReadStateText(state)));
}
