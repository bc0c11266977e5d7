#pragma once
// The meter's configuration line: "CFG ", the series tag, the items of the series (" NAME:value"
// each) and the line end. LorvenixiveDataClass::ReadDeviceConfig (device_config_line.cpp) reads
// it from the device's memories, one GetData per value in the order of the items, at the cells
// of the job's memory-map row; any failed read ends it with false and the line unfinished.
//
// Sensor names come from the device's settings memory as they are. A name ends at its first
// zero byte, at most the 13 bytes between the length byte and the diameter word are taken
// whatever the length byte says, and every other control byte is written as '?', so a name can
// never break the line (nor the header block and the read-state file it goes into).

#include <cstdint>
#include <span>
#include <string>

// The measuring scheme of a circuit from its scheme byte, its option byte and the mode (1 for
// the third circuit of a U meter, 0 otherwise); -1 for a combination that names no scheme.
int CircuitScheme(unsigned scheme, unsigned option, int mode);

// A flow limit as the device stores it, in the configuration line's unit: value × 3515.625.
long double ScaleFlowPerHour(long double value);

// A flow-sensor descriptor of 16 bytes: the name (length byte 0 taken as signed, name bytes
// from 1) and the nominal diameter (bytes 14 and 15, most significant first).
inline constexpr int kSensorDescriptorBytes = 16;

struct SensorDescriptor {
    bool present = false;  // the length byte is 1 or more: the line carries the sensor's pair
    std::string name;      // UTF-8, made safe as said above
    unsigned diameter = 0; // 65535, the unset word, is 0
};

SensorDescriptor DecodeSensorDescriptor(std::span<const uint8_t, kSensorDescriptorBytes> bytes);
