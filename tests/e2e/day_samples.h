#pragma once
// Day records of every layout family with the lines they give in the day and day-totals
// files: the bytes come from the simulator's encoders, the column lines and data lines are
// worked out here from the values put in. A direct reading and an archiver download of the
// same record must leave the same lines, so both kinds of test build on these.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/day_records.h"

struct DaySample {
    sim::DayStamp stamp;
    std::vector<uint8_t> record;
    std::string dayColumns, dayLine;        // the column line without its line end; the line with "\n"
    std::string totalsColumns, totalsLine;  // a line only where the record carries the totals
};

// J (and G, whose identification adds no value to the day record): base layout, seven floats,
// no totals in the record.
DaySample PlainDay(const sim::DayStamp& stamp, float q1, uint16_t tnorm);

// The totals of a J or G meter, kept apart from its records (the clock chip, the archiver's
// totals packet), with their line in the day-totals file.
struct PlainTotals {
    sim::TotalsPart part;
    std::string columns, line;
};
PlainTotals PlainTotalsOf(const sim::DayStamp& stamp, uint32_t heat);

// JW: base layout with TNORM2, eight floats and the totals part after 8 unshown bytes.
DaySample JwDay(int day);

// L, F and F5: the JW layout with TSUHOST, TAVARIA, TNKP, an error code and modes in the head
// after TNORM2; F meters carry T3 as well.
DaySample LfDay(bool withT3);

// G5: the F head with TNORM3 where the others hold TNORM2, then a second error code, TNORM2,
// TAVARIA2 and TDELTAT2; Q2, M4 and T3 T4 in the floats; its totals part 16 bytes after them.
DaySample G5Day();

// Volume only: four volumes, TNORM and an error code; totals of four masses and TNORM.
DaySample VolumeDay();

// Three systems: the variant's floats (named by `floatColumns`) after the minutes and error
// codes; the totals part holds q Q values and 2q M values, named as the first 3q floats.
DaySample ThreeSystemDay(const std::string& floatColumns, int q);

// The F7 platform: one circuit block per circuit, little-endian values, the column lines
// naming the groups of every circuit; `seed` shifts the values so that records of one archive
// differ. Its month records share the layout and the lines.
DaySample CircuitsDay(int circuitCount, const sim::DayStamp& stamp = {31, 1, 27, 5}, int seed = 0);
