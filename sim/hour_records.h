#pragma once
// Hour records of every layout, built from their values as the meter stores them. Tests keep
// the values to build the lines they expect in the hour files; the bytes come from here, in
// the meter's codings, never from the program's.

#include <cstdint>
#include <vector>

#include "sim/day_records.h"

namespace sim {

// The F7 platform: the hour's operating time and THV, then one block per circuit whose
// minutes are single bytes (an hour holds at most 60 of them).
struct CircuitHourValues : CircuitValues {
    uint8_t minutes[6] = {};  // TNORM, TMIN, TMAX, TDELTAT, TSUHOST, TAVARIA
};

struct CircuitsHourRecord {
    DayStamp stamp;  // day, month, year, hour on the wire
    uint8_t twork = 0;
    int16_t thv = 0;  // hundredths
    std::vector<CircuitHourValues> circuits;
};

std::vector<uint8_t> EncodeHourRecord(const CircuitsHourRecord& record);

}  // namespace sim
