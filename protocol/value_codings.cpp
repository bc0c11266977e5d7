/*
 * Turns a meter's raw bytes into values and texts. LoadDeviceRaw gathers up to four received bytes
 * into a little-endian word. DecodeDeviceValue reorders those bytes by format into an integer or
 * an IEEE single bit pattern, and FormatDeviceValue prints the result. The float helpers wrap
 * platform::FloatToText at seven significant digits, the CRC pair checks blocks, and the device
 * number helpers cut a block at its first zero byte.
 */
#include "protocol/value_codings.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/cp1251.h"
#include "platform/float_text.h"

namespace {

constexpr int kSignificantDigits = 7;
// The upper bound FormatFloatFixed clamps the decimal count to, so a negative or huge count never
// reaches FloatToText.
constexpr int kMaxFixedDecimals = 18;

}  // namespace

uint32_t LoadDeviceRaw(const uint8_t* bytes, size_t available) {
    uint32_t raw = 0;
    // Byte i lands at bits 8*i, so the bytes {0x12, 0x34} with available 2 give 0x3412; the loop
    // stops at four bytes or at available, whichever is smaller.
    for (size_t i = 0; i < std::min<size_t>(available, 4); ++i) raw |= uint32_t{bytes[i]} << (8 * i);
    return raw;
}

uint32_t DecodeDeviceValue(uint32_t raw, int format) {
    // b0 is the first byte received, and the integer formats rebuild big-endian order from these:
    // raw 0x3412 as kFormatInt16 gives 0x1234.
    const uint32_t b0 = raw & 0xFF, b1 = (raw >> 8) & 0xFF, b2 = (raw >> 16) & 0xFF, b3 = raw >> 24;
    // Exponent 255 would make an infinity or a NaN, which a meter never means: it is taken as 254.
    auto deviceFloat = [&](uint32_t lowByte) {
        const uint32_t exponent = b0 == 255 ? 254 : b0;
        // The top seven exponent bits go to IEEE bits 30 to 24 and the lowest to bit 23, beside
        // the sign from b1: exponent byte 0x7F with b1 0 gives 0x3F000000 | 0x00800000 =
        // 0x3F800000, which is 1.0f.
        return (((b1 & 0x80) + (exponent >> 1)) << 24) | (((b1 & 0x7F) + ((exponent & 1) << 7)) << 16) | (b2 << 8) |
               lowByte;
    };
    switch (format) {
        case kFormatByte: return b0;
        case kFormatInt16: return (b0 << 8) | b1;
        case kFormatInt24: return (b0 << 16) | (b1 << 8) | b2;
        case kFormatInt32: return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
        case kFormatFlo24: return deviceFloat(0);
        // A zero exponent byte means zero for the four-byte float whatever the fraction bytes
        // hold; the three-byte form has no such test and uses 0 as its lowest fraction byte.
        case kFormatFlo32: return b0 == 0 ? 0 : deviceFloat(b3);
        default: return 0;
    }
}

std::string FormatDeviceValue(uint32_t value, int format) {
    switch (format) {
        case kFormatByte: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            // Only the low byte is printed, as two upper-case hex digits: 10 gives "0x0A".
            return std::string{'0', 'x', kHex[(value >> 4) & 0xF], kHex[value & 0xF]};
        }
        case kFormatInt16: return std::to_string(value & 0xFFFF);
        case kFormatInt24: return std::to_string(value & 0xFFFFFF);
        // Read as signed, so a set top bit prints as a negative number: 0xFFFFFFFF gives "-1".
        case kFormatInt32: return std::to_string(std::bit_cast<int32_t>(value));
        case kFormatFlo24:
        case kFormatFlo32: return FormatFloatGeneral(std::bit_cast<float>(value), kDeviceFloatExponentDigits);
        default: return {};
    }
}

// A device value that is not finite, and a fixed zero, are written "0" rather than the
// runtime's "NAN"/"INF" or "0,000": the meters' texts never carried those.
std::string FormatFloatGeneral(float value, int exponentDigits) {
    if (!std::isfinite(value)) return "0";
    return platform::FloatToText(value, platform::FloatFormat::kGeneral, kSignificantDigits, exponentDigits);
}

std::string FormatFloatFixed(int digits, float value) {
    // -0.0f compares equal to 0.0f, so it also gives "0".
    if (value == 0.0f || !std::isfinite(value)) return "0";
    return platform::FloatToText(value, platform::FloatFormat::kFixed, kSignificantDigits,
                                 std::clamp(digits, 0, kMaxFixedDecimals));
}

// 0x25 gives 2*10 + 5 = 25.
int BcdToInt(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

uint16_t CalcCrc16(const uint8_t* data, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // Each byte is folded in low bit first; 0xA001 is the bit-reversed form of polynomial
        // 0x8005.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

int CalcCrc16Block(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < 2) return 1;  // no room for a check: never read before the block
    // The CRC covers all but the last two bytes, so a two-byte block is checked against the CRC of
    // no bytes, 0xFFFF.
    const uint16_t crc = CalcCrc16(buffer, static_cast<size_t>(length - 2));
    const bool match = buffer[length - 2] == (crc & 0xFF) && buffer[length - 1] == (crc >> 8);
    return match ? 0 : 1;
}

std::string DeviceNumberText(const uint8_t* block, size_t length) {
    const uint8_t* end = std::find(block, block + length, uint8_t{0});
    return std::string(block, end);
}

std::string DeviceNumberUtf8(const uint8_t* block, size_t length) {
    return platform::Cp1251ToUtf8(DeviceNumberText(block, length));
}

bool PutString(const std::string& text, std::FILE* file) {
    if (file == nullptr) return false;
    // A short write gives false; nothing is flushed here.
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
