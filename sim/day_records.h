#pragma once
// Day records of every layout, built from their values as the meter stores them. Tests keep
// the values to build the lines they expect in the day files; the bytes come from here, in
// the meter's codings, never from the program's.

#include <cstdint>
#include <vector>

#include "sim/device_description.h"

namespace sim {

// Calendar fields of a record stamp, two-digit year. The older series store day, month, hour,
// year; the F7 platform day, month, year, hour.
struct DayStamp {
    int day = 1, month = 1, year = 24, hour = 0;
};

// Running totals as the meters keep them: an integer part and a fraction for each value,
// then (after a gap of unshown bytes) the operating-time counters. Fractions are the meter's
// floats; the parts and counters 24-bit integers. A part without fractions holds integers only.
struct TotalsPart {
    std::vector<float> fractions;
    std::vector<uint32_t> integers;
    size_t gapBeforeCounters = 0;
    std::vector<uint32_t> counters;
};

// The base layout of the J, JW, G, L, F, F5 and G5 series: four operating-time minutes (five
// with TNORM2 at offset 12), the head bytes that some series add, the float area in record
// order, and, for meters that keep their totals in the record, a gap and the totals part.
struct BaseDayRecord {
    DayStamp stamp;
    std::vector<uint16_t> minutes;  // TNORM, TMIN, TMAX, TDELTAT[, TNORM2]
    std::vector<uint8_t> headExtra;
    std::vector<float> floats;
    size_t gapBeforeTotals = 0;
    bool withTotals = false;
    TotalsPart totals;
};

// Three heat systems: 3 TNORM, 3 error codes, 9 more minutes (TMIN, TMAX, TDELTAT of each),
// 19, 22 or 40 floats, 24 unshown bytes, and the totals part (M fractions, Q fractions, then
// their integer parts, then the three TNORM counters).
struct ThreeSystemDayRecord {
    DayStamp stamp;
    uint16_t tnorm[3] = {};
    uint8_t errorCodes[3] = {};
    uint16_t minutes[9] = {};
    std::vector<float> floats;
    TotalsPart totals;
};

// Volume only: TNORM, an error code, 2 unshown bytes, four volumes, and the totals of four
// masses with the TNORM counter after 3 unshown bytes.
struct VolumeDayRecord {
    DayStamp stamp;
    uint16_t tnorm = 0;
    uint8_t errorCode = 0;
    float volumes[4] = {};
    TotalsPart totals;
};

// The F7 platform: little-endian, IEEE floats, one block of values per circuit. What follows
// a circuit's operating-time minutes is the same in its day, month and hour blocks.
struct CircuitValues {
    uint8_t errorCode = 0, modes = 0;
    float volumesAndMasses[6] = {};  // V1 V2 V3 M1 M2 M3
    int16_t temperatures[3] = {};    // hundredths
    uint16_t pressures[3] = {};      // hundredths
    float heat = 0;                  // Q1
};

struct CircuitDayValues : CircuitValues {
    uint16_t minutes[6] = {};  // TNORM, TMIN, TMAX, TDELTAT, TSUHOST, TAVARIA
    uint32_t tnormTotal = 0;
    double totals[7] = {};  // V1 V2 V3 M1 M2 M3 Q1
};

struct CircuitsDayRecord {
    DayStamp stamp;
    uint16_t twork = 0;
    int16_t thv = 0;  // hundredths
    std::vector<CircuitDayValues> circuits;
    uint32_t tworkTotal = 0;
};

std::vector<uint8_t> EncodeDayRecord(const BaseDayRecord& record);
std::vector<uint8_t> EncodeDayRecord(const ThreeSystemDayRecord& record);
std::vector<uint8_t> EncodeDayRecord(const VolumeDayRecord& record);
std::vector<uint8_t> EncodeDayRecord(const CircuitsDayRecord& record);
std::vector<uint8_t> EncodeTotalsPart(const TotalsPart& totals);
// A circuit's values after its minutes, as its day, month and hour blocks hold them.
std::vector<uint8_t> EncodeCircuitValues(const CircuitValues& values);

// A record as its archive sends it: a two-part record split into two non-empty halves.
ArchiveRecord AsArchiveRecord(const std::vector<uint8_t>& bytes, BlockFormat format);

// The bytes the device sends in an archive exchange up to, not including, record k (its answer
// to the wake byte, the status byte and the first k blocks): a cut after them leaves the
// program with k records.
size_t BytesBeforeRecord(const Archive& archive, size_t k);

}  // namespace sim
