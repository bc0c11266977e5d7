/*
 * Maps each archive kind to its file suffix and tag line through the one table kKinds, and joins a
 * device's stem with every suffix to give its file names. ArchiveFileSuffix and ArchiveKindTag
 * both look the kind up with EntryOf. MakeDeviceFileNames computes the stem once and reuses it for
 * all seven names.
 */
#include "reader/archive_file_names.h"

#include <array>

#include "reader/device_file_stem.h"

namespace {

struct KindEntry {
    ArchiveKind kind;
    std::string_view suffix;
    std::string_view tag;
};

// Both totals kinds share the tag "AT", so the tag line alone does not tell them apart; only their
// suffixes differ.
constexpr std::array<KindEntry, 6> kKinds = {{
    {ArchiveKind::Day, "_Days.ARH", "AD"},
    {ArchiveKind::DayTotals, "_Total.ARH", "AT"},
    {ArchiveKind::Hour, "_Hours.ARH", "AH"},
    {ArchiveKind::Month, "_Months.ARH", "AM"},
    {ArchiveKind::MonthTotals, "_TotalMonth.ARH", "AT"},
    {ArchiveKind::Journal, "_Jurnal.DAT", "AJ"},
}};

// Kept out of kKinds because it replaces the Hour suffix only in register mode.
constexpr std::string_view kRegModeHourSuffix = "_Hours.REG";
constexpr std::string_view kReadStateSuffix = "_OldDates.DAT";

const KindEntry& EntryOf(ArchiveKind kind) {
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) return entry;
    }
    return kKinds[0];  // unreachable: every kind has its entry
}

}  // namespace

std::string_view ArchiveFileSuffix(ArchiveKind kind, bool regMode) {
    // Register mode changes only the hour file's name; ArchiveKindTag takes no mode, so its tag
    // stays "AH".
    if (kind == ArchiveKind::Hour && regMode) return kRegModeHourSuffix;
    return EntryOf(kind).suffix;
}

std::string_view ArchiveKindTag(ArchiveKind kind) { return EntryOf(kind).tag; }

DeviceFileNames MakeDeviceFileNames(std::string_view deviceNumber, bool regMode) {
    const std::string stem = DeviceFileStem(deviceNumber);
    const auto name = [&](ArchiveKind kind) {
        return stem + std::string(ArchiveFileSuffix(kind, regMode));
    };
    DeviceFileNames names;
    names.DayFileName = name(ArchiveKind::Day);
    names.TotalFileName = name(ArchiveKind::DayTotals);
    names.HourFileName = name(ArchiveKind::Hour);
    names.MonthFileName = name(ArchiveKind::Month);
    names.MonthTotalFileName = name(ArchiveKind::MonthTotals);
    names.JurnalFileName = name(ArchiveKind::Journal);
    // The read-state file has no archive kind, so its suffix is joined directly.
    names.OldDatesFileName = stem + std::string(kReadStateSuffix);
    return names;
}
