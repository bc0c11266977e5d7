/*
 * A chainable byte builder: each method appends to one growing vector and returns the builder, so
 * a record's fields are written in order in one expression. The big-endian and device-float forms
 * delegate to the device_values encoders. The little-endian forms are built here from Byte, each
 * wider one from two halves of the next narrower one.
 */
#include "sim/record_bytes.h"

#include <bit>

#include "sim/device_values.h"

namespace sim {

RecordBytes& RecordBytes::Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

RecordBytes& RecordBytes::Bcd(int value) { return Byte(EncodeBcd(value)); }

RecordBytes& RecordBytes::Big16(uint16_t value) { return Append(EncodeUnsigned(value, 2)); }

RecordBytes& RecordBytes::Big24(uint32_t value) { return Append(EncodeUnsigned(value, 3)); }

RecordBytes& RecordBytes::DeviceFloat(float value) { return Append(EncodeDeviceFloat(value, 4)); }

// Low byte first: 0x1234 becomes 0x34 0x12.
RecordBytes& RecordBytes::Little16(uint16_t value) {
    return Byte(static_cast<uint8_t>(value)).Byte(static_cast<uint8_t>(value >> 8));
}

// Low half first, so 0x12345678 becomes 0x78 0x56 0x34 0x12.
RecordBytes& RecordBytes::Little32(uint32_t value) {
    return Little16(static_cast<uint16_t>(value)).Little16(static_cast<uint16_t>(value >> 16));
}

// The raw IEEE bits, least significant byte first: 1.0f is 0x3F800000, written 0x00 0x00 0x80
// 0x3F.
RecordBytes& RecordBytes::Single(float value) { return Little32(std::bit_cast<uint32_t>(value)); }

RecordBytes& RecordBytes::Double(double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    // The low 32 bits go first, so all eight bytes run from least to most significant.
    return Little32(static_cast<uint32_t>(bits)).Little32(static_cast<uint32_t>(bits >> 32));
}

RecordBytes& RecordBytes::Gap(size_t count) {
    // 0xA5 is a nonzero pattern that is easy to spot in a dump.
    bytes_.insert(bytes_.end(), count, 0xA5);
    return *this;
}

RecordBytes& RecordBytes::Append(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

}  // namespace sim
