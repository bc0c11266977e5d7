#pragma once
// The meter's own codings, written from the device's side: the simulator builds memory
// contents and records with these, independently of the program's decoders, so that a
// mistake in the program's decoding shows up as a wrong value instead of being mirrored.

#include <cstdint>
#include <vector>

namespace sim {

// The low `size` bytes of value, most significant first (size 1 to 4).
std::vector<uint8_t> EncodeUnsigned(uint32_t value, int size);

// The meter's float: exponent byte first (IEEE-754 bias), then the sign bit and the fraction
// without its hidden bit, most significant first. size 3 drops the last fraction byte.
std::vector<uint8_t> EncodeDeviceFloat(float value, int size);

// Packed BCD of 0 to 99: tens in the high nibble.
uint8_t EncodeBcd(int value);

// CRC-16/MODBUS: reflected polynomial 0xA001, start 0xFFFF, no final exclusive-or.
uint16_t Crc16Modbus(const std::vector<uint8_t>& bytes);

}  // namespace sim
