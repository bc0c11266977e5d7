// Feeds arbitrary bytes to the read-state file's parser and checks what must hold for any of
// them: a configuration line is taken only whole (one line with its line end, no longer than
// the line buffer it was always read with), and what the parser took survives a save and a
// load unchanged, so a job that saves the state it loaded never shifts or loses a mark. The
// one change a save makes is that a missing configuration line comes back as an empty one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cp1251.h"
#include "reader/archive_text_file.h"
#include "reader/read_state_file.h"

namespace {

// The longest configuration line the file is read with, its line end included.
constexpr std::size_t kConfigLineLimit = 1022;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Same(const ReadState& a, const ReadState& b) {
    return a.hourMark == b.hourMark && a.dayMark == b.dayMark && a.jurnalMark == b.jurnalMark &&
           a.jurnalYear == b.jurnalYear && a.configLine == b.configLine && a.monthMark == b.monthMark &&
           a.hourMarkCount == b.hourMarkCount && a.jurnalMarkCount == b.jurnalMarkCount;
}

// What SaveOldDates writes and LoadOldDates reads.
ReadState SavedAndLoaded(const ReadState& state) {
    return ParseReadState(ArchiveFileBytes(ReadStateText(state)));
}

void CheckConfigLineIsWhole(const std::string& configLine) {
    if (configLine.empty()) return;
    Check(configLine.back() == '\n');
    Check(configLine.find('\n') == configLine.size() - 1);
    Check(platform::Utf8ToCp1251(configLine).size() <= kConfigLineLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ReadState loaded = ParseReadState(bytes);
    CheckConfigLineIsWhole(loaded.configLine);
    // The configuration line is the fifth, so it needs five line ends before it can be taken.
    if (std::count(bytes.begin(), bytes.end(), '\n') < 5) Check(loaded.configLine.empty());

    ReadState expected = loaded;
    if (expected.configLine.empty()) expected.configLine = "\n";
    const ReadState reloaded = SavedAndLoaded(loaded);
    Check(Same(reloaded, expected));
    Check(Same(SavedAndLoaded(reloaded), reloaded));
    return 0;
}
