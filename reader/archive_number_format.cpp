/*
 * Thin wrappers that fix the precision and decimal or exponent digits of platform::FloatToText for
 * each kind of value a record holds, plus plain decimal integers.
 */
#include "reader/archive_number_format.h"

#include "platform/float_text.h"

std::string FormatGeneral(long double value, int precision, int exponentDigits) {
    return platform::FloatToText(value, platform::FloatFormat::kGeneral, precision, exponentDigits);
}

std::string FormatFixed(long double value, int precision, int digits) {
    return platform::FloatToText(value, platform::FloatFormat::kFixed, precision, digits);
}

std::string FormatHours(std::uint32_t minutes) {
    // The product is rounded to float before formatting, so the text matches a single-precision
    // result: 90 minutes gives 1.5, written "1.500" with the user's separator.
    const float hours = static_cast<float>(static_cast<long double>(minutes) * (1.0L / 60.0L));
    return FormatFixed(hours, 7, 3);
}

std::string FormatHundredths(std::int32_t value) {
    // -1234 gives -12.34.
    return FormatFixed(static_cast<long double>(value) * 0.01L, 7, 2);
}

std::string FormatSingle(float value) { return FormatGeneral(value, 7, 2); }

std::string FormatDouble(double value) { return FormatFixed(value, 10, 3); }

std::string FormatTotal(long double value) { return FormatFixed(value, 7, 3); }

std::string FormatCount(std::uint32_t value) { return std::to_string(value); }

std::string FormatByte(std::uint8_t value) { return std::to_string(value); }
