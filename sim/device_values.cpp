/*
 * Stateless encoders that turn numbers into the byte layouts the simulated meter stores and sends,
 * working on plain integers and raw float bits.
 */
#include "sim/device_values.h"

#include <bit>

namespace sim {

std::vector<uint8_t> EncodeUnsigned(uint32_t value, int size) {
    std::vector<uint8_t> bytes;
    // 0x1234 with size 3 gives {0x00, 0x12, 0x34}; size 0 starts at shift -8 and gives no bytes.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

// 1.0f (bits 0x3F800000) gives {0x7F, 0x00, 0x00}; -2.0f (0xC0000000) gives {0x80, 0x80, 0x00}:
// the cast to a byte drops the sign from the exponent, and the sign then goes into the top bit of
// the second byte.
std::vector<uint8_t> EncodeDeviceFloat(float value, int size) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint8_t exponent = static_cast<uint8_t>(bits >> 23);
    const uint8_t sign = static_cast<uint8_t>((bits >> 24) & 0x80);
    std::vector<uint8_t> bytes{exponent, static_cast<uint8_t>(sign | ((bits >> 16) & 0x7F)),
                               static_cast<uint8_t>(bits >> 8)};
    if (size == 4) bytes.push_back(static_cast<uint8_t>(bits));
    return bytes;
}

uint8_t EncodeBcd(int value) { return static_cast<uint8_t>(((value / 10) << 4) | (value % 10)); }

uint16_t Crc16Modbus(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        // Bitwise, low bit first: each set low bit shifts out and folds in 0xA001. An empty vector
        // returns the start value 0xFFFF.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

}  // namespace sim
