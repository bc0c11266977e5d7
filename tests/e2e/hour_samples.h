#pragma once
// Hour records of every layout with the lines they give in the hour file: the bytes come from
// the simulator's encoders, the column line and data line are worked out here from the values
// put in. A direct reading and an archiver download of the same record must leave the same
// line, so both kinds of test build on these. `r` tells records of one archive apart: it
// shifts their values.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/hour_records.h"
#include "sim/meter_catalog.h"

struct HourSample {
    std::vector<uint8_t> record;
    std::string columns;  // without its line end
    std::string line;     // with "\n"
};

// A head byte of a base-layout record from offset 9: minutes, or a code when `code`.
struct HeadByte {
    std::string name;
    uint8_t value;
    bool code = false;
};

// What a series adds to the base layout: its head bytes and device floats in record order, and
// what its line writes after ERRORCODE (nothing, and no blank, for meters without word 2).
struct BaseHourShape {
    const char* name;
    sim::Series series;
    std::vector<HeadByte> head;
    std::vector<std::string> floats;
    std::vector<std::string> extraGroup;
};

// The base-layout series: J, G, JW, L, F, F5 and G5.
const std::vector<BaseHourShape>& BaseHourShapes();
const BaseHourShape& BaseHourShapeOf(sim::Series series);
HourSample BaseHour(const BaseHourShape& shape, const sim::DayStamp& stamp, int r);

// Three systems: TNORM, error code, TMIN, TMAX and TDELTAT of each, then the series' floats.
HourSample ThreeSystemHour(sim::Series series, const sim::DayStamp& stamp, int r);

// Volume only, on a meter with word 2: its line keeps the blank that leads the empty extra group.
HourSample VolumeHour(const sim::DayStamp& stamp, int r);

// The register archive: a stamp to the minute and ten values that tell the minutes apart.
sim::RegisterHourRecord RegisterRecordAt(const sim::DayStamp& hour, int minute);
std::string RegisterLine(const sim::RegisterHourRecord& record);
extern const std::string kRegisterColumns;
HourSample RegisterHour(const sim::DayStamp& hour, int minute);

// The F7 platform: TWORK and THV, then one 48-byte block per circuit.
HourSample CircuitsHour(int circuitCount, const sim::DayStamp& stamp, int r);
