#pragma once
// Records filled with values that the archive files show exactly, for tests that need whole
// records of a layout rather than particular values.

#include <cstdint>

#include "sim/day_records.h"

// A circuit's values after its minutes; `shift` moves them so that circuits and records differ.
inline sim::CircuitValues SampleCircuitValues(int shift) {
    sim::CircuitValues values;
    values.errorCode = uint8_t(shift + 1), values.modes = uint8_t(0x80 + shift);
    for (int k = 0; k < 6; ++k) values.volumesAndMasses[k] = float(k) * 1.5f + float(shift);
    values.temperatures[0] = 7050, values.temperatures[1] = -32768, values.temperatures[2] = int16_t(shift);
    values.pressures[0] = 650, values.pressures[1] = 65535, values.pressures[2] = uint16_t(1 + shift);
    values.heat = 0.375f + float(shift);
    return values;
}

// An F7 day record (the layout of an F7 month record too) of `circuitCount` circuits; `seed`
// shifts the values so that records of one archive differ.
inline sim::CircuitsDayRecord SampleCircuitsDayRecord(const sim::DayStamp& stamp, int circuitCount, int seed = 0) {
    sim::CircuitsDayRecord record;
    record.stamp = stamp;
    record.twork = uint16_t(1440 + seed);
    record.thv = int16_t(-250 + seed);
    record.tworkTotal = uint32_t(123456 + seed);
    for (int i = 0; i < circuitCount; ++i) {
        const int shift = i + seed;
        sim::CircuitDayValues circuit;
        static_cast<sim::CircuitValues&>(circuit) = SampleCircuitValues(shift);
        for (int k = 0; k < 6; ++k) circuit.minutes[k] = uint16_t(30 * k + shift);
        circuit.tnormTotal = uint32_t(54321 + shift);
        for (int k = 0; k < 7; ++k) circuit.totals[k] = 12345.5 * (k + 1) + shift;
        record.circuits.push_back(circuit);
    }
    return record;
}
