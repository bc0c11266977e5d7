#pragma once
// Ready meters of every series: their identification words, device number, clock chip and
// archives in the block framing of the series, so that a test names a series and fills in the
// records it cares about.
//
// The identification words are served where each reader looks for them: the read sequence
// takes word 2 from device type 0xEF, the current-values reading from 0xE1, so both words lie
// under both device types.

#include <array>
#include <cstdint>
#include <string>

#include "sim/day_records.h"
#include "sim/device_description.h"

namespace sim {

enum class Series {
    J,
    JW,
    G,
    L,
    F,
    F5,
    G5,
    U,              // three systems, 22 floats a day
    U40,            // three systems, 40 floats a day
    ThreeSystem19,  // three systems on a word-2 meter that is no U
    Register,       // three systems with a register hour archive and no day archive
    Volume,
    J7,
    G7,
    U7,
};

struct Identity {
    uint32_t value1 = 0;  // top byte, then word 1 in the low half
    uint32_t word2 = 0;
    bool hasWord2 = false;
};

Identity IdentityOf(Series series);
const char* SeriesName(Series series);
// The framing of the series' day and month records: 16-bit on the F7 platform, two-part on
// the U series, 8-bit otherwise.
BlockFormat DayBlockFormat(Series series);

// The clock chip (device type 0x40, address 0x68, cells sent as they are): minute, hour,
// weekday, day, month, year from cell 1 in BCD, and the 48-byte totals block from cell 8.
struct ClockChip {
    int minute = 0, hour = 0, weekday = 1, day = 1, month = 1, year = 24;
    TotalsPart totals;  // six fractions, six integer parts, TNORM and TNORM2
};
constexpr uint8_t kClockDevType = 0x40, kClockDevAddr = 0x68;
void SetClockChip(DeviceDescription& meter, const ClockChip& clock);

// A meter of the series with its number, identification and clock, and empty day and hour
// archives in the series' framing.
DeviceDescription CatalogMeter(Series series, const std::string& deviceNumber);

// Archives a meter with identification word 2 may keep besides its day and hour archives;
// each is announced by its bit of word 2 (25 the months, 31 the journal).
struct ExtraArchives {
    bool months = false;
    bool journal = false;
};
// The catalog meter with the extra archives, empty: the months in the framing of its day
// records (an F7 month record has the layout of its day record), the journal in the 16-bit
// framing on the F7 platform and the 8-bit one otherwise.
DeviceDescription CatalogMeter(Series series, const std::string& deviceNumber, ExtraArchives extras);

// The records of the meter's archives, newest first, in the archive's framing (the month and
// journal archives of a meter made with them).
void SetDayRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records);
void SetHourRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records);
void SetMonthRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records);
void SetJournalRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records);

}  // namespace sim
