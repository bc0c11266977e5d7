#pragma once
// The memories a meter's configuration line is read from, for the meters of the catalog: the
// settings chip, the processor memory, the auxiliary byte, the flow limits, the pulse weights,
// the pressure-sensor byte and the flow-sensor descriptors, each value at the device type,
// address and wire cell where its series keeps it. The values come from the test, which
// writes down the line it expects from them; nothing here knows how the line reads.
//
// The identification words, which some items also depend on, stay with the meter's identity
// (meter_catalog.h, DeviceDescription::SetIdentification).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/device_description.h"
#include "sim/meter_catalog.h"

namespace sim {

// A flow-sensor descriptor, 16 bytes of the settings chip: the length byte as given (a meter
// may hold any value there), the name bytes from byte 1 (at most 13 are kept, the rest zero),
// the nominal diameter in bytes 14 and 15, most significant first.
struct FlowSensor {
    uint8_t length = 0;
    std::string name;  // 8-bit text as the meter holds it; may carry zero and control bytes
    uint16_t diameter = 0;
};
std::vector<uint8_t> EncodeFlowSensor(const FlowSensor& sensor);

// The U series (U and U40): three circuits of two sensors each.
struct UCircuitConfig {
    uint8_t scheme = 0;  // circuit 1: the flags byte
    uint8_t option = 0;
    std::array<FlowSensor, 2> sensors{};
};
struct UConfig {
    std::array<UCircuitConfig, 3> circuits{};
    uint8_t pressureSensors = 0;  // two bits per circuit
    uint8_t coldSource = 0;
    float coldTemperature = 0;
    uint8_t narab = 0;
    float dtMin = 0;
};

// The L, F, F5 and G5 series.
struct LfConfig {
    uint8_t scheme = 0;
    uint8_t flags = 0;
    float dgMax = 0;  // kept only by the F5 and G5 series
    uint8_t pressure = 0;
    std::array<float, 4> flowLimits{};
    std::array<FlowSensor, 2> sensors{};
    uint16_t flowWord = 0;  // settings cell 0xFFC
    std::array<float, 2> pulseWeights{};
    uint8_t t3 = 0;
    std::optional<float> coldTemperature{};  // none: the unset bytes FF FF FF
    uint8_t coldSource = 0;
    float dtMin = 0;
};

// The J, JW and G series (and the three-system meter that carries JW's memories).
struct JgConfig {
    uint8_t aux = 0;     // J, G: the auxiliary byte
    uint8_t scheme = 0;  // JW: settings cell 0xFFE; J: the settings byte beside it; G: processor memory
    uint8_t flags = 0;   // JW
    uint8_t pressure = 0;  // J, G: the pressure-sensor byte
    std::array<float, 2> flowLimits{};
    std::array<FlowSensor, 2> sensors{};
    uint16_t flowWord = 0;  // JW: settings cell 0xFFC
    std::array<float, 2> pulseWeights{};  // J and JW keep the first only
    uint8_t coldSource = 0;  // JW
    float dtMin = 0;
};

// Meters whose configuration is dTMIN alone: the volume meter and the register meter.
struct PlainConfig {
    float dtMin = 0;
};

using ConfigValues = std::variant<UConfig, LfConfig, JgConfig, PlainConfig>;

// Puts the values into the meter's memories where the series keeps them; false, with nothing
// put, when the values are not of the series' kind (the F7 platform keeps none).
bool SetConfigMemories(DeviceDescription& meter, Series series, const ConfigValues& values);

}  // namespace sim
