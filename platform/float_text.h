#pragma once
// The runtime's float-to-text conversion: a value, a format (general or fixed), a precision and
// a number of digits, written with the process-wide decimal separator (decimal_separator.h).
// The value is rounded once, from its exact binary value, with a tie at the last kept digit
// going away from zero. No thousands separators, no C locale: the texts are ASCII apart from
// the separator the user chose, and any thread may call this at once.
//
// - general: rounded to `precision` significant digits, without trailing zeros and without a
//   separator when nothing follows it. A value with more than `precision` digits before the
//   separator, or below 0.00001 in magnitude (both judged after rounding), is written in the
//   exponent notation with at least `digits` exponent digits. Zero is "0".
// - fixed: rounded to at most `precision` significant digits and at most `digits` decimals,
//   then written with exactly `digits` decimals and at least one digit before the separator.
//   A value with more than `precision` digits before the separator (after rounding) is written
//   in the general notation with at least `digits` exponent digits.
// - exponent notation: one digit, the further significant digits after the separator when
//   there are any, 'E', the exponent's sign ('+' or '-') and its digits: 1,234568E+07, 1E-06.
// - a text that rounds to zero carries no minus sign; a NaN is "NAN", an infinity "INF" or
//   "-INF".

#include <string>

namespace platform {

enum class FloatFormat { kGeneral, kFixed };

std::string FloatToText(long double value, FloatFormat format, int precision, int digits);

}  // namespace platform
