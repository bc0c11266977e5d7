/*
 * Writes a test's configuration values into a meter's memories. Memory ties a meter to one device
 * type and address and forwards each chained write to PutBytes. Each Put function knows where its
 * series keeps every field, and some series spread their fields over several memories.
 * SetConfigMemories picks the function from the series and the variant alternative it was given,
 * and returns false without writing when the two do not match.
 */
#include "sim/config_memories.h"

#include <algorithm>
#include <span>

#include "sim/device_values.h"

namespace sim {
namespace {

// Descriptors lie one after another from this settings cell, 16 bytes each.
constexpr uint32_t kFirstSensorCell = 0x240;
// At most 13 name bytes fit between the length byte 0 and the diameter bytes 14 and 15.
constexpr size_t kDescriptorBytes = 16, kMaxNameBytes = 13;
// Fixed settings cells: the flow-meter mode word and a JW meter's scheme byte.
constexpr uint32_t kFlowWordCell = 0xFFC, kJwSchemeCell = 0xFFE;
// Written at the cold-temperature cell when an L-family config leaves the temperature unset.
constexpr std::array<uint8_t, 3> kUnsetTemperature = {0xFF, 0xFF, 0xFF};

// One memory of the meter, filled at cells as sent on the wire.
struct Memory {
    DeviceDescription& meter;
    uint8_t devType;
    uint8_t devAddr;

    // Returns itself so that writes to one memory chain.
    Memory& Put(uint32_t cell, const std::vector<uint8_t>& bytes) {
        meter.PutBytes(devType, devAddr, cell, bytes);
        return *this;
    }
    Memory& Byte(uint32_t cell, uint8_t value) { return Put(cell, {value}); }
    // A meter float of 4 bytes, or of 3 (the temperatures).
    Memory& Float(uint32_t cell, float value, int size = 4) { return Put(cell, EncodeDeviceFloat(value, size)); }
    // 4-byte floats one after another.
    Memory& Floats(uint32_t firstCell, std::span<const float> values) {
        // Floats step 4 cells apart: three values from 0x1420 land at 0x1420, 0x1424 and 0x1428.
        for (size_t i = 0; i < values.size(); ++i) Float(firstCell + uint32_t(4 * i), values[i]);
        return *this;
    }
    Memory& Sensors(uint32_t firstCell, std::span<const FlowSensor> sensors) {
        for (size_t i = 0; i < sensors.size(); ++i) {
            // Descriptors step 16 cells apart: two sensors from 0x240 land at 0x240 and 0x250.
            Put(firstCell + uint32_t(i * kDescriptorBytes), EncodeFlowSensor(sensors[i]));
        }
        return *this;
    }
};

// The flow limits of the J, JW and G series, in a chip of their own: cell 0x78, sent as 0x8078.
void PutJgFlowLimits(DeviceDescription& meter, const JgConfig& values) {
    // The two J/G flow limits land at 0x8078 and 0x807C of device 0x9F, address 0x0A.
    Memory{meter, 0x9F, 0x0A}.Floats(0x8078, values.flowLimits);
}

void PutU(DeviceDescription& meter, const UConfig& values) {
    // Circuit i keeps its scheme at cell 3 + i and its option at cell 9 + i.
    constexpr uint32_t kSchemeCells[3] = {0x03, 0x04, 0x05}, kOptionCells[3] = {0x09, 0x0A, 0x0B};
    // Each circuit owns two descriptors, 32 bytes, so circuit 2's sensors start at 0x240 + 2 * 32
    // = 0x280.
    constexpr uint32_t kCircuitSensorBytes = 2 * kDescriptorBytes;
    Memory settings{meter, 0x88, 0x51};
    for (size_t i = 0; i < values.circuits.size(); ++i) {
        const UCircuitConfig& circuit = values.circuits[i];
        settings.Byte(kSchemeCells[i], circuit.scheme)
            .Byte(kOptionCells[i], circuit.option)
            .Sensors(kFirstSensorCell + uint32_t(i) * kCircuitSensorBytes, circuit.sensors);
    }
    // The cold temperature and dTMIN are written as 3-byte meter floats.
    settings.Byte(0x08, values.pressureSensors)
        .Byte(0x07, values.coldSource)
        .Float(0x0C, values.coldTemperature, 3)
        .Byte(0x06, values.narab)
        .Float(0x15, values.dtMin, 3);
}

// Where the members of the L family differ; 0: the series keeps no dGmax.
struct LfCells {
    uint32_t scheme, flowLimits, pulseWeights, dgMax;
};

// Any series not listed gets G5's cells. SetConfigMemories calls this only for L, F, F5 and G5. G5
// matches F5 except that its flow limits, pulse weights and dGmax sit 0x200 higher.
LfCells LfCellsOf(Series series) {
    switch (series) {
        case Series::L: return {0x56, 0x1420, 0x1468, 0};
        case Series::F: return {0x56, 0x1420, 0x147C, 0};
        case Series::F5: return {0x53, 0x1440, 0x14B0, 0x14C7};
        default: return {0x53, 0x1640, 0x16B0, 0x16C7};  // G5
    }
}

void PutLf(DeviceDescription& meter, Series series, const LfConfig& values) {
    const LfCells cells = LfCellsOf(series);
    // Flow limits and pulse weights lie in the settings chip too.
    Memory settings{meter, 0x88, 0x52};
    // The flow word is written as a 2-byte unsigned value at 0xFFC. Sensors start at the first
    // descriptor cell, as they do in every series.
    settings.Byte(cells.scheme, values.scheme)
        .Byte(0x43, values.flags)
        .Byte(0x42, values.pressure)
        .Sensors(kFirstSensorCell, values.sensors)
        .Put(kFlowWordCell, EncodeUnsigned(values.flowWord, 2))
        .Byte(0x41, values.t3)
        .Put(0x46, values.coldTemperature ? EncodeDeviceFloat(*values.coldTemperature, 3)
                                          : std::vector<uint8_t>(kUnsetTemperature.begin(), kUnsetTemperature.end()))
        .Byte(0x45, values.coldSource)
        .Float(0x4F, values.dtMin, 3);
    // Four limits fill 16 cells and two pulse weights fill 8, each starting at its series' cell.
    settings.Floats(cells.flowLimits, values.flowLimits).Floats(cells.pulseWeights, values.pulseWeights);
    // L and F have a dgMax cell of 0, so their dGmax value is never written.
    if (cells.dgMax != 0) settings.Float(cells.dgMax, values.dgMax);
}

// J spreads its fields over four memories: the auxiliary byte, the settings chip, the pressure
// byte at 0x8011 of device 0x9F, and the single pulse weight at cell 5 of device 0x85.
void PutJ(DeviceDescription& meter, const JgConfig& values) {
    Memory{meter, 0xE0, 0x0A}.Byte(0xBB, values.aux);
    Memory{meter, 0x87, 0x52}
        .Byte(0x42, values.scheme)
        .Sensors(kFirstSensorCell, values.sensors)
        .Float(0x50, values.dtMin, 3);
    Memory{meter, 0x9F, 0x0A}.Byte(0x8011, values.pressure);
    PutJgFlowLimits(meter, values);
    Memory{meter, 0x85, 0x56}.Float(0x05, values.pulseWeights[0]);
}

// JW keeps its scheme at 0xFFE and its flags, cold source and dTMIN at their own settings cells.
// It writes only pulseWeights[0].
void PutJw(DeviceDescription& meter, const JgConfig& values) {
    Memory{meter, 0x87, 0x52}
        .Byte(kJwSchemeCell, values.scheme)
        .Byte(0x45, values.flags)
        .Sensors(kFirstSensorCell, values.sensors)
        .Put(kFlowWordCell, EncodeUnsigned(values.flowWord, 2))
        .Byte(0x47, values.coldSource)
        .Float(0x51, values.dtMin, 3);
    PutJgFlowLimits(meter, values);
    Memory{meter, 0x85, 0x56}.Float(0x05, values.pulseWeights[0]);
}

// G writes both pulse weights, at 0x80A0 and 0x80A4 of device 0x9F address 0x0B. Its flow limits
// go to address 0x0A of the same device type.
void PutG(DeviceDescription& meter, const JgConfig& values) {
    Memory{meter, 0xE0, 0x0A}.Byte(0xBC, values.aux);
    Memory{meter, 0xE1, 0x0C}.Byte(0xDD, values.scheme);
    Memory{meter, 0x87, 0x50}.Sensors(kFirstSensorCell, values.sensors).Float(0x50, values.dtMin, 3);
    Memory{meter, 0x9F, 0x0B}.Byte(0x8003, values.pressure).Floats(0x80A0, values.pulseWeights);
    PutJgFlowLimits(meter, values);
}

// Only the register and volume series reach this function. Register keeps dTMIN at cell 0x11 of
// address 0x50.
void PutPlain(DeviceDescription& meter, Series series, const PlainConfig& values) {
    if (series == Series::Register) {
        Memory{meter, 0x87, 0x50}.Float(0x11, values.dtMin, 3);
    } else {
        Memory{meter, 0x87, 0x52}.Float(0x00, values.dtMin, 3);  // the volume meter keeps it at cell 0
    }
}

}  // namespace

std::vector<uint8_t> EncodeFlowSensor(const FlowSensor& sensor) {
    // Starts zero-filled, so a name shorter than 13 bytes leaves zeros behind it.
    std::vector<uint8_t> bytes(kDescriptorBytes, 0);
    bytes[0] = sensor.length;
    // Copies by the string's size, so embedded zero bytes are kept. A diameter of 0x0032 then
    // gives byte 14 = 0x00 and byte 15 = 0x32.
    std::copy_n(sensor.name.begin(), std::min(sensor.name.size(), kMaxNameBytes), bytes.begin() + 1);
    bytes[14] = uint8_t(sensor.diameter >> 8);
    bytes[15] = uint8_t(sensor.diameter);
    return bytes;
}

// Returns true only when the alternative held by values matches the series.
bool SetConfigMemories(DeviceDescription& meter, Series series, const ConfigValues& values) {
    switch (series) {
        case Series::U:
        case Series::U40: {
            const auto* u = std::get_if<UConfig>(&values);
            if (u != nullptr) PutU(meter, *u);
            return u != nullptr;
        }
        case Series::L:
        case Series::F:
        case Series::F5:
        case Series::G5: {
            const auto* lf = std::get_if<LfConfig>(&values);
            if (lf != nullptr) PutLf(meter, series, *lf);
            return lf != nullptr;
        }
        case Series::J:
        case Series::JW:
        case Series::ThreeSystem19:
        case Series::G: {
            const auto* jg = std::get_if<JgConfig>(&values);
            if (jg == nullptr) return false;
            if (series == Series::J) PutJ(meter, *jg);
            else if (series == Series::G) PutG(meter, *jg);
            else PutJw(meter, *jg);  // the three-system meter is a JW meter by its identification
            return true;
        }
        case Series::Register:
        case Series::Volume: {
            const auto* plain = std::get_if<PlainConfig>(&values);
            if (plain != nullptr) PutPlain(meter, series, *plain);
            return plain != nullptr;
        }
        case Series::J7:
        case Series::G7:
        // These series return false whatever values they are given.
        case Series::U7: return false;
    }
    // Reached only for a Series value outside the listed enumerators.
    return false;
}

}  // namespace sim
