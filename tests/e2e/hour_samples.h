#pragma once
// Hour records with the lines they give in the hour file: the bytes come from the simulator's
// encoders, the column line and data line are worked out here from the values put in.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/day_records.h"

struct HourSample {
    std::vector<uint8_t> record;
    std::string columns;  // without its line end
    std::string line;     // with "\n"
};

// J: the base layout, TNORM, the error code, TMIN, TMAX and TDELTAT, then seven floats; the line
// ends with the error code, without a blank.
HourSample PlainHour(const sim::DayStamp& stamp, float q1, uint8_t errorCode);

// The F7 platform: TWORK and THV, then one 48-byte block per circuit; `seed` shifts the values
// so that records of one archive differ.
HourSample CircuitsHour(int circuitCount, const sim::DayStamp& stamp, int seed = 0);
