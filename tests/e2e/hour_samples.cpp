#include "e2e/hour_samples.h"

#include "e2e/expected_text.h"
#include "e2e/sample_records.h"
#include "sim/hour_records.h"

HourSample PlainHour(const sim::DayStamp& stamp, float q1, uint8_t errorCode) {
    sim::BaseHourRecord record;
    record.stamp = stamp;
    record.tnorm = 60, record.errorCode = errorCode, record.tmin = 6, record.tmax = 12, record.tdeltat = 18;
    record.floats = {q1, 1.5f, 1.25f, 70.5f, 40.25f, 6, 5.5f};
    LineText line(stamp);
    for (float value : record.floats) line.Add(General(value));
    for (uint8_t minutes : {record.tnorm, record.tmin, record.tmax, record.tdeltat}) line.Add(Hours(minutes));
    return {sim::EncodeHourRecord(record), "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ERRORCODE ",
            line.Raw(std::to_string(errorCode)).End()};
}

HourSample CircuitsHour(int circuitCount, const sim::DayStamp& stamp, int seed) {
    sim::CircuitsHourRecord record;
    record.stamp = stamp;
    record.twork = uint8_t(60 - seed);
    record.thv = int16_t(-125 + seed);
    for (int i = 0; i < circuitCount; ++i) {
        sim::CircuitHourValues circuit;
        static_cast<sim::CircuitValues&>(circuit) = SampleCircuitValues(i + seed);
        for (int k = 0; k < 6; ++k) circuit.minutes[k] = uint8_t(10 * k + i + seed);
        record.circuits.push_back(circuit);
    }
    return {sim::EncodeHourRecord(record), "DATE HOUR TWORK THV " + CircuitColumns(circuitCount), CircuitsHourLine(record)};
}
