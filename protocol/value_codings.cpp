#include "protocol/value_codings.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "platform/decimal_separator.h"

namespace {

constexpr int kSignificantDigits = 7;
constexpr int kMaxFixedDecimals = 18;

// A finite value as decimal digits: value = ±0.d1d2d3... × 10^exponent. The digits carry no
// leading or trailing zeros; no digits at all is zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

void DropTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// The exact decimal expansion of the value. A single widened to double needs at most about 112
// significant digits, so 121 are exact; std::to_chars never looks at the C locale.
DecimalDigits ExactDigits(double value) {
    char text[200];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 120);
    DecimalDigits result;
    if (error != std::errc()) return result;
    const char* p = text;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') result.digits += *p;
    }
    int exponent = 0;
    if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    result.exponent = exponent + 1;
    DropTrailingZeros(result.digits);
    if (result.digits.empty()) result.negative = false;
    return result;
}

// Keeps `keep` significant digits, rounding a half away from zero; keep 0 or less rounds at a
// place above the first digit.
void RoundDigits(DecimalDigits& value, int keep) {
    if (keep < 0) {
        value.digits.clear();
    } else if (static_cast<int>(value.digits.size()) > keep) {
        const bool up = value.digits[keep] >= '5';
        value.digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && value.digits[i] == '9') value.digits[i--] = '0';
            if (i < 0) {
                value.digits.insert(value.digits.begin(), '1');
                ++value.exponent;
            } else {
                ++value.digits[i];
            }
        }
        DropTrailingZeros(value.digits);
    }
    if (value.digits.empty()) value.negative = false;
}

std::string SignOf(const DecimalDigits& value) { return value.negative ? "-" : ""; }

std::string PlainText(const DecimalDigits& value, int decimals) {
    const int count = static_cast<int>(value.digits.size());
    auto digitAt = [&](int position) { return position >= 0 && position < count ? value.digits[position] : '0'; };
    std::string text = SignOf(value);
    if (value.exponent > 0) {
        for (int i = 0; i < value.exponent; ++i) text += digitAt(i);
    } else {
        text += '0';
    }
    if (decimals > 0) {
        text += platform::DecimalSeparator();
        for (int i = 0; i < decimals; ++i) text += digitAt(value.exponent + i);
    }
    return text;
}

// One digit, the further digits after the separator, 'E', the exponent's sign and at least
// `exponentDigits` exponent digits.
std::string ExponentText(const DecimalDigits& value, int exponentDigits) {
    std::string text = SignOf(value);
    text += value.digits.front();
    if (value.digits.size() > 1) {
        text += platform::DecimalSeparator();
        text.append(value.digits, 1);
    }
    const int exponent = value.exponent - 1;
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < exponentDigits) digits.insert(0, exponentDigits - digits.size(), '0');
    return text + (exponent < 0 ? "E-" : "E+") + digits;
}

std::string GeneralText(DecimalDigits decimal, int exponentDigits) {
    RoundDigits(decimal, kSignificantDigits);
    if (decimal.digits.empty()) return "0";
    // Plain while there are at most 7 integer digits and the value is at least 0.00001.
    if (decimal.exponent > kSignificantDigits || decimal.exponent < -4) return ExponentText(decimal, exponentDigits);
    return PlainText(decimal, std::max(0, static_cast<int>(decimal.digits.size()) - decimal.exponent));
}

}  // namespace

uint32_t LoadDeviceRaw(const uint8_t* bytes, size_t available) {
    uint32_t raw = 0;
    for (size_t i = 0; i < std::min<size_t>(available, 4); ++i) raw |= uint32_t{bytes[i]} << (8 * i);
    return raw;
}

uint32_t DecodeDeviceValue(uint32_t raw, int format) {
    const uint32_t b0 = raw & 0xFF, b1 = (raw >> 8) & 0xFF, b2 = (raw >> 16) & 0xFF, b3 = raw >> 24;
    // Exponent 255 would make an infinity or a NaN, which a meter never means: it is taken as 254.
    auto deviceFloat = [&](uint32_t lowByte) {
        const uint32_t exponent = b0 == 255 ? 254 : b0;
        return (((b1 & 0x80) + (exponent >> 1)) << 24) | (((b1 & 0x7F) + ((exponent & 1) << 7)) << 16) | (b2 << 8) |
               lowByte;
    };
    switch (format) {
        case kFormatByte: return b0;
        case kFormatInt16: return (b0 << 8) | b1;
        case kFormatInt24: return (b0 << 16) | (b1 << 8) | b2;
        case kFormatInt32: return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
        case kFormatFlo24: return deviceFloat(0);
        case kFormatFlo32: return b0 == 0 ? 0 : deviceFloat(b3);
        default: return 0;
    }
}

std::string FormatDeviceValue(uint32_t value, int format) {
    switch (format) {
        case kFormatByte: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return std::string{'0', 'x', kHex[(value >> 4) & 0xF], kHex[value & 0xF]};
        }
        case kFormatInt16: return std::to_string(value & 0xFFFF);
        case kFormatInt24: return std::to_string(value & 0xFFFFFF);
        case kFormatInt32: return std::to_string(std::bit_cast<int32_t>(value));
        case kFormatFlo24:
        case kFormatFlo32: return FormatFloatGeneral(std::bit_cast<float>(value), kDeviceFloatExponentDigits);
        default: return {};
    }
}

std::string FormatFloatGeneral(float value, int exponentDigits) {
    if (!std::isfinite(value)) return "0";
    return GeneralText(ExactDigits(value), exponentDigits);
}

std::string FormatFloatFixed(int digits, float value) {
    if (value == 0.0f || !std::isfinite(value)) return "0";
    const int decimals = std::clamp(digits, 0, kMaxFixedDecimals);
    DecimalDigits decimal = ExactDigits(value);
    RoundDigits(decimal, std::min(kSignificantDigits, decimal.exponent + decimals));
    if (decimal.exponent > kSignificantDigits) return GeneralText(decimal, decimals);
    return PlainText(decimal, decimals);
}

int BcdToInt(uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

uint16_t CalcCrc16(const uint8_t* data, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

int CalcCrc16Block(const uint8_t* buffer, int length) {
    if (buffer == nullptr || length < 2) return 1;  // no room for a check: never read before the block
    const uint16_t crc = CalcCrc16(buffer, static_cast<size_t>(length - 2));
    const bool match = buffer[length - 2] == (crc & 0xFF) && buffer[length - 1] == (crc >> 8);
    return match ? 0 : 1;
}

std::string DeviceNumberText(const uint8_t* block, size_t length) {
    const uint8_t* end = std::find(block, block + length, uint8_t{0});
    return std::string(block, end);
}

bool PutString(const std::string& text, std::FILE* file) {
    if (file == nullptr) return false;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
