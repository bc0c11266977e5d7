#pragma once
// Hour records of every layout, built from their values as the meter stores them. Tests keep
// the values to build the lines they expect in the hour files; the bytes come from here, in
// the meter's codings, never from the program's.

#include <cstdint>
#include <vector>

#include "sim/day_records.h"

namespace sim {

// Minutes of an hour are single bytes on every layout (an hour holds at most 60 of them).

// The base layout of the J, JW, G, L, F, F5 and G5 series: TNORM, the error code, TMIN, TMAX
// and TDELTAT, the head bytes some series add from offset 9 (TNORM2; TSUHOST, TAVARIA, TNKP
// and the modes; G5's second group), then the device floats in record order.
struct BaseHourRecord {
    DayStamp stamp;
    uint8_t tnorm = 0, errorCode = 0, tmin = 0, tmax = 0, tdeltat = 0;
    std::vector<uint8_t> headExtra;
    std::vector<float> floats;
};

// The register archive: a stamp to the minute (day, month, hour, year, minute) and ten device
// floats, T1 to T6 and P1 to P4.
struct RegisterHourRecord {
    DayStamp stamp;
    int minute = 0;
    float values[10] = {};
};

// Three heat systems: TNORM of each, their error codes, TMIN, TMAX and TDELTAT of each, then
// 19, 22 or 40 device floats.
struct ThreeSystemHourRecord {
    DayStamp stamp;
    uint8_t tnorm[3] = {};
    uint8_t errorCodes[3] = {};
    uint8_t minutes[9] = {};  // TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3
    std::vector<float> floats;
};

// Volume only: TNORM, an error code, one unshown byte and four volumes.
struct VolumeHourRecord {
    DayStamp stamp;
    uint8_t tnorm = 0, errorCode = 0;
    float volumes[4] = {};
};

// The F7 platform: the hour's operating time and THV, then one block per circuit.
struct CircuitHourValues : CircuitValues {
    uint8_t minutes[6] = {};  // TNORM, TMIN, TMAX, TDELTAT, TSUHOST, TAVARIA
};

struct CircuitsHourRecord {
    DayStamp stamp;  // day, month, year, hour on the wire
    uint8_t twork = 0;
    int16_t thv = 0;  // hundredths
    std::vector<CircuitHourValues> circuits;
};

std::vector<uint8_t> EncodeHourRecord(const BaseHourRecord& record);
std::vector<uint8_t> EncodeHourRecord(const RegisterHourRecord& record);
std::vector<uint8_t> EncodeHourRecord(const ThreeSystemHourRecord& record);
std::vector<uint8_t> EncodeHourRecord(const VolumeHourRecord& record);
std::vector<uint8_t> EncodeHourRecord(const CircuitsHourRecord& record);

}  // namespace sim
