/*
 * Builds the day-record samples the end-to-end tests put into the simulated meter and compare the
 * written files against. Each builder fills a simulator record struct, encodes it with
 * sim::EncodeDayRecord, and builds from the same values the column-name lines and the value lines
 * a reading must write to the day and totals files. The result holds, in order, the stamp, the
 * encoded bytes, the day columns, the day line, the totals columns and the totals line. A totals
 * value in the text is the part's integer plus its fraction, so 1000 and 0.5 give Fixed(1000.5,
 * 3).
 */
#include "e2e/day_samples.h"

#include <algorithm>
#include <sstream>

#include "e2e/expected_text.h"
#include "e2e/sample_records.h"

// The day line writes the seven floats in record order, then the four minute counts. The totals
// line is empty because this record carries no totals part.
DaySample PlainDay(const sim::DayStamp& stamp, float q1, uint16_t tnorm) {
    sim::BaseDayRecord record;
    record.stamp = stamp;
    record.minutes = {tnorm, 0, 60, 3};
    record.floats = {q1, 3.25f, 3, 65.5f, 41, 6.5f, 6.25f};
    LineText line(stamp);
    for (float value : record.floats) line.Add(General(value));
    line.Add(Hours(tnorm)).Add(Hours(0)).Add(Hours(60)).Raw(Hours(3));
    return {record.stamp, sim::EncodeDayRecord(record), "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ", line.End(),
            "DATE HOUR Q1 M1 M2 TNORM ", ""};
}

// Only the pairs at indices 4, 0 and 1 and the first counter reach the line. With heat 400 they
// give 400.125, 1000.5, 2000.25 and TNORM 1500. The pair 3000.75 is never written.
PlainTotals PlainTotalsOf(const sim::DayStamp& stamp, uint32_t heat) {
    sim::TotalsPart part{{0.5f, 0.25f, 0.75f, 0, 0.125f, 0}, {1000, 2000, 3000, 0, heat, 0}, 0, {1500, 77}};
    const std::string line =
        LineText(stamp).Add(Fixed(heat + 0.125, 3)).Add(Fixed(1000.5, 3)).Add(Fixed(2000.25, 3)).Add(Fixed(1500, 3)).End();
    return {part, "DATE HOUR Q1 M1 M2 TNORM ", line};
}

DaySample JwDay(int day) {
    sim::BaseDayRecord record;
    // Odd days carry hour 9 and even days hour 10. DayMarkLine in the tests depends on this.
    record.stamp = {day, 6, 24, day % 2 == 1 ? 9 : 10};
    // Each day gets its own TNORM, for example day 15 gives 1425.
    const unsigned tnorm = 1440u - unsigned(day);
    record.minutes = {uint16_t(tnorm), 30, 90, 6, 1380};
    record.floats = {float(day) + 0.5f, 2.5f, 2.25f, 1.125f, 70.5f, 40.25f, 6, 5.5f};  // Q1 M1 M2 M3 T1 T2 P1 P2
    record.withTotals = true;
    record.gapBeforeTotals = 8;
    record.totals = {{0.5f, 0.25f, 0.125f, 0.75f, 0.375f, 0.0625f, 0}, {1000, 2000, 3000, 4000, uint32_t(500 + day), 600, 700}, 0,
                     {uint32_t(20000 + day), 19000, 0}};
    const auto& f = record.floats;
    LineText line(record.stamp);
    // M3 (index 3) is left out here and written after the minute columns, matching the column
    // order M3 TNORM2.
    for (size_t i : {0, 1, 2, 4, 5, 6, 7}) line.Add(General(f[i]));
    line.Add(Hours(tnorm)).Add(Hours(30)).Add(Hours(90)).Raw(Hours(6)).Raw(" ");
    line.Add(General(f[3])).Add(Hours(1380));
    // Q1 comes from integer 4 plus fraction 4, so day 15 gives 515.375. TNORM comes from the first
    // counter, so day 15 gives 20000 + 15 = 20015. The pairs 600 and 700 at indices 5 and 6 are
    // not written.
    const std::string totals = LineText(record.stamp)
                                   .Add(Fixed(500 + day + 0.375, 3))
                                   .Add(Fixed(1000.5, 3))
                                   .Add(Fixed(2000.25, 3))
                                   .Add(Fixed(20000 + day, 3))
                                   .Add(Fixed(3000.125, 3))
                                   .Add(Fixed(4000.75, 3))
                                   .Add(Fixed(19000, 3))
                                   .End();
    return {record.stamp, sim::EncodeDayRecord(record), "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT M3 TNORM2 ", line.End(),
            "DATE HOUR Q1 M1 M2 TNORM M3 M4 TNORM2 ", totals};
}

DaySample LfDay(bool withT3) {
    sim::BaseDayRecord record;
    record.stamp = {9, 11, 25, 12};
    record.minutes = {1435, 12, 45, 3, 1380, 15, 20, 25};  // TNORM TMIN TMAX TDELTAT TNORM2 TSUHOST TAVARIA TNKP
    record.headExtra = {42, 0x81};                          // ERRORCODE MODES
    record.floats = {3.5f, 1.25f, 1.125f, 0.75f, 60.5f, 35.25f};  // Q1 M1 M2 M3 T1 T2
    // T3 goes in before P1 and P2, so P1 moves from index 6 to index 7.
    if (withT3) record.floats.push_back(12.5f);
    record.floats.push_back(5.5f), record.floats.push_back(4.75f);  // P1 P2
    record.withTotals = true;
    record.gapBeforeTotals = 8;
    record.totals = {{0.5f, 0.25f, 0.125f, 0.75f, 0.375f, 0, 0}, {1000, 2000, 3000, 4000, 500, 0, 0}, 0, {21000, 19500, 0}};
    const auto& f = record.floats;
    const size_t p1 = withT3 ? 7 : 6;
    LineText line(record.stamp);
    for (size_t i : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(5), p1, p1 + 1}) line.Add(General(f[i]));
    line.Add(Hours(1435)).Add(Hours(12)).Add(Hours(45)).Raw(Hours(3)).Raw(" ");
    line.Add(General(f[3]));
    if (withT3) line.Add(General(f[6]));
    // The MODES byte 0x81 is written in decimal as "129".
    line.Add(Hours(1380)).Add(Hours(15)).Add(Hours(20)).Add(Hours(25)).Add("42").Add("129");
    const std::string totals = LineText(record.stamp)
                                   .Add(Fixed(500.375, 3))
                                   .Add(Fixed(1000.5, 3))
                                   .Add(Fixed(2000.25, 3))
                                   .Add(Fixed(21000, 3))
                                   .Add(Fixed(3000.125, 3))
                                   .Add(Fixed(4000.75, 3))
                                   .Add(Fixed(19500, 3))
                                   .End();
    return {record.stamp, sim::EncodeDayRecord(record),
            std::string("DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT M3 ") + (withT3 ? "T3 " : "") +
                "TNORM2 TSUHOST TAVARIA TNKP ERRORCODE MODES ",
            line.End(), "DATE HOUR Q1 M1 M2 TNORM M3 M4 TNORM2 ", totals};
}

DaySample G5Day() {
    sim::BaseDayRecord record;
    record.stamp = {3, 4, 26, 14};
    record.minutes = {1430, 6, 50, 9, 1200, 15, 20, 25};  // TNORM TMIN TMAX TDELTAT TNORM3 TSUHOST TAVARIA TNKP
    // ERRORCODE MODES ERRORCODE2, TNORM2 = 1320, TAVARIA2 = 36, TDELTAT2 = 42 (most significant byte first)
    record.headExtra = {7, 0x02, 9, 0x05, 0x28, 0x00, 36, 0x00, 42};
    // Q1 Q2 M1 M2 M3 M4 T1 T2 T3 T4 P1 P2
    record.floats = {2.5f, 1.5f, 10.25f, 9.75f, 0.5f, 0.25f, 55.5f, 30.25f, 20.5f, 10.75f, 6.5f, 3.25f};
    record.withTotals = true;
    record.gapBeforeTotals = 16;
    record.totals = {{0.5f, 0.25f, 0.125f, 0.75f, 0.375f, 0.625f, 0}, {1000, 2000, 3000, 4000, 500, 600, 0}, 0, {22000, 19800, 18000}};
    const auto& f = record.floats;
    LineText line(record.stamp);
    // Indices 1, 4, 5, 8 and 9 are Q2, M3, M4, T3 and T4. They go after the minute columns, in the
    // order the column names give.
    for (size_t i : {0, 2, 3, 6, 7, 10, 11}) line.Add(General(f[i]));
    line.Add(Hours(1430)).Add(Hours(6)).Add(Hours(50)).Raw(Hours(9)).Raw(" ");
    for (size_t i : {1, 4, 5, 8, 9}) line.Add(General(f[i]));
    line.Add(Hours(1320)).Add(Hours(15)).Add(Hours(20)).Add(Hours(25)).Add("7").Add("2");
    line.Add(Hours(1200)).Add("9").Add(Hours(36)).Add(Hours(42));
    // Q2 is integer 5 plus fraction 5, giving 600.625. TNORM3 is the third counter, 18000.
    const std::string totals = LineText(record.stamp)
                                   .Add(Fixed(500.375, 3))
                                   .Add(Fixed(1000.5, 3))
                                   .Add(Fixed(2000.25, 3))
                                   .Add(Fixed(22000, 3))
                                   .Add(Fixed(3000.125, 3))
                                   .Add(Fixed(4000.75, 3))
                                   .Add(Fixed(19800, 3))
                                   .Add(Fixed(600.625, 3))
                                   .Add(Fixed(18000, 3))
                                   .End();
    return {record.stamp, sim::EncodeDayRecord(record),
            "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT Q2 M3 M4 T3 T4 TNORM2 TSUHOST TAVARIA "
            "TNKP ERRORCODE MODES TNORM3 ERRORCODE2 TAVARIA2 TDELTAT2 ",
            line.End(), "DATE HOUR Q1 M1 M2 TNORM M3 M4 TNORM2 Q2 TNORM3 ", totals};
}

DaySample VolumeDay() {
    sim::VolumeDayRecord record;
    record.stamp = {28, 2, 24, 23};
    record.tnorm = 1425;
    record.errorCode = 17;
    record.volumes[0] = 101.5f, record.volumes[1] = 0.25f, record.volumes[2] = 0, record.volumes[3] = 7;
    // The totals line writes the four volume pairs, for example 123456 + 0.5, then the first
    // counter 987654 as TNORM.
    record.totals = {{0.5f, 0.25f, 0.125f, 0}, {123456, 2, 30, 400}, 3, {987654}};
    LineText line(record.stamp);
    for (float volume : record.volumes) line.Add(General(volume));
    line.Add(Hours(1425)).Add("17").Raw(" ");
    const std::string totals = LineText(record.stamp)
                                   .Add(Fixed(123456.5, 3))
                                   .Add(Fixed(2.25, 3))
                                   .Add(Fixed(30.125, 3))
                                   .Add(Fixed(400, 3))
                                   .Raw(Fixed(987654, 3))
                                   .End();
    return {record.stamp, sim::EncodeDayRecord(record), "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE ", line.End(), "DATE HOUR M1 M2 M3 M4 TNORM ",
            totals};
}

DaySample ThreeSystemDay(const std::string& floatColumns, int q) {
    // There is one float per column name, so "Q1 M1 M2" gives three floats.
    const int floatCount = int(std::count(floatColumns.begin(), floatColumns.end(), ' ')) + 1;
    sim::ThreeSystemDayRecord record;
    record.stamp = {5, 3, 26, 7};
    for (int i = 0; i < 3; ++i) record.tnorm[i] = uint16_t(1440 - 60 * i), record.errorCodes[i] = uint8_t(i * 3);
    for (int i = 0; i < 9; ++i) record.minutes[i] = uint16_t(6 * i);
    for (int i = 0; i < floatCount; ++i) record.floats.push_back(float(i) + 0.25f);
    // The totals part holds 2q M pairs followed by q Q pairs, and every integer is 1000 * (index +
    // 1).
    const int m = 2 * q;
    for (int i = 0; i < m + q; ++i) {
        record.totals.fractions.push_back(i < m ? 0.5f : 0.25f);  // M fractions, then Q
        record.totals.integers.push_back(uint32_t(1000 * (i + 1)));
    }
    record.totals.counters = {30000, 29000, 28000};
    LineText line(record.stamp);
    for (float value : record.floats) line.Add(General(value));
    for (uint16_t minutes : record.tnorm) line.Add(Hours(minutes));
    for (uint16_t minutes : record.minutes) line.Add(Hours(minutes));
    for (uint8_t code : record.errorCodes) line.Add(std::to_string(code));
    LineText totals(record.stamp);
    // The Q values are written before the M values. For q = 3 this gives 7000.25, 8000.25 and
    // 9000.25, then 1000.5 through 6000.5, then the three counters.
    for (int k = m; k < m + q; ++k) totals.Add(Fixed(1000 * (k + 1) + 0.25, 3));
    for (int k = 0; k < m; ++k) totals.Add(Fixed(1000 * (k + 1) + 0.5, 3));
    for (uint32_t counter : record.totals.counters) totals.Add(Fixed(counter, 3));
    std::string totalsNames = "DATE HOUR ";
    std::istringstream names(floatColumns);
    std::string columnName;
    // The totals columns take the first 3q float names. The loop stops early if floatColumns has
    // fewer names than that.
    for (int k = 0; k < m + q && names >> columnName; ++k) totalsNames += columnName + " ";
    return {record.stamp, sim::EncodeDayRecord(record),
            "DATE HOUR " + floatColumns +
                " TNORM TNORM2 TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE ERRORCODE2 "
                "ERRORCODE3",
            line.End(), totalsNames + "TNORM TNORM2 TNORM3 ", totals.End()};
}

// The record and both value lines come from the shared circuit sample helpers. The column names
// come from CircuitColumns and CircuitTotalColumns for the same circuit count, so the names and
// values stay aligned.
DaySample CircuitsDay(int circuitCount, const sim::DayStamp& stamp, int seed) {
    const sim::CircuitsDayRecord record = SampleCircuitsDayRecord(stamp, circuitCount, seed);
    const CircuitsLines lines = CircuitsDayLines(record);
    return {record.stamp, sim::EncodeDayRecord(record), "DATE HOUR TWORK THV " + CircuitColumns(circuitCount), lines.values,
            "DATE HOUR TWORK " + CircuitTotalColumns(circuitCount), lines.totals};
}
