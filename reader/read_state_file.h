#pragma once
// The read-state file of a device, `OldDatesFileName` in the job's Folder: what earlier jobs
// read from the device, so that a job reads only newer records and reuses the configuration
// line. LorvenixiveDataClass::LoadOldDates and SaveOldDates (defined in read_state_file.cpp)
// read and write it; this header holds the file's text format and the way it is replaced.
//
// The file is 8-bit text in code page 1251 with CR LF line ends, six lines, then one line of
// ours:
//   1 "0x" and the hour mark in lower-case hexadecimal without leading zeros ("0x0" for none)
//   2 the day mark, 3 the journal mark, 4 the journal year, each the same way
//   5 the configuration line as built, "CFG ..." (it brings its own line end)
//   6 the month mark, as line 1
//   7 "SAMESTAMP H:<n> J:<n>": how many records carrying exactly the hour mark's and the
//     journal mark's stamp were read (decimal; 0 when not known). Those two archives stamp
//     their records more coarsely than the device logs them, so later records can share the
//     mark's stamp; NewRecordFilter (reader/new_record_filter.h) uses the counts to read
//     exactly those. A loader that knows only six lines reads the file as before.
//
// LoadOldDates: a missing file leaves every mark 0 and the configuration line empty; a mark
// line that does not parse leaves its mark 0, so that kind is read in full; a configuration
// line that is not whole (longer than a configuration line can be, or cut off without its
// line end) is left out, so the configuration is read from the device again; a file without
// line 6 or 7 leaves the month mark or the counts 0.
//
// SaveOldDates writes the whole file to a temporary file in the same folder, flushes it to the
// disk and renames it over the old one, so a crash or a full disk never leaves the marks half
// written: the old file stays as it was until the new one is complete. It returns false when
// the new file could not be put in place. The read sequence then reports the failure with the
// file code of the archive kind it had just completed (106 days, 107 hours, 110 months, 108
// journal) instead of going on to success, and the next job works from the old file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The parts of a read-state file; texts in the program's UTF-8.
struct ReadState {
    uint32_t hourMark = 0;
    uint32_t dayMark = 0;
    uint32_t jurnalMark = 0;
    uint32_t jurnalYear = 0;
    std::string configLine;  // with its line end; empty when none is usable
    uint32_t monthMark = 0;
    uint32_t hourMarkCount = 0;
    uint32_t jurnalMarkCount = 0;
};

// The file's text, with "\n" line ends (ArchiveFileBytes makes the file's bytes of it). A
// configuration line without its line end gets one, so the lines after it stay in place.
std::string ReadStateText(const ReadState& state);

// The state a file's bytes hold, as LoadOldDates takes it (rules above).
ReadState ParseReadState(std::string_view fileBytes);

// Replaces the file at `path` by `bytes` as a whole (platform::ReplaceFileAtomically). False,
// with the old file untouched and no temporary file left, when any step failed.
bool ReplaceFileWhole(const std::filesystem::path& path, std::string_view bytes);
