#pragma once
// The number texts of the archive files. Every value of a record line goes through one of the
// named formats below; FormatFixed and FormatGeneral are the two float notations they are
// built on. Float texts carry the user's decimal separator (platform/decimal_separator.h) and
// no thousands separators; a tie at the last kept digit rounds away from zero. The texts are
// ASCII and do not depend on the process's C locale, so any thread may call these at once.

#include <cstdint>
#include <string>

// Fixed notation: rounded to at most `precision` significant digits and at most `digits`
// decimals, then written with exactly `digits` decimals and at least one digit before the
// separator. A value with more than `precision` digits before the separator (after rounding)
// is written in the general notation with `precision` digits and at least `digits` exponent
// digits. A value that rounds to zero is written without a sign.
std::string FormatFixed(long double value, int precision, int digits);

// General notation: rounded to `precision` significant digits, without trailing zeros and
// without a separator when nothing follows it. A value with more than `precision` digits
// before the separator, or below 0.00001 in magnitude (both judged after rounding), is written
// as one digit, the further digits after the separator when there are any, 'E', the sign of
// the exponent and at least `exponentDigits` exponent digits. Zero is "0". A NaN is written
// "NAN" and an infinity "INF" or "-INF".
std::string FormatGeneral(long double value, int precision, int exponentDigits);

// A count of minutes as hours: minutes times 1/60 in extended precision, the product rounded
// to single precision; fixed, precision 7, 3 decimals.
std::string FormatHours(std::uint32_t minutes);

// A signed or unsigned 16-bit integer as hundredths: value times 0.01 in extended precision;
// fixed, precision 7, 2 decimals. The caller widens the record's integer with its signedness.
std::string FormatHundredths(std::int32_t value);

// A single-precision value of a record, and a device float once decoded to single precision:
// general, precision 7, 2 exponent digits.
std::string FormatSingle(float value);

// A double-precision value of a record: fixed, precision 10, 3 decimals.
std::string FormatDouble(double value);

// A total (an integer part plus a float fraction, summed at the precision the record's kind
// asks for): fixed, precision 7, 3 decimals.
std::string FormatTotal(long double value);

// Unsigned integers in decimal, without leading zeros or blanks.
std::string FormatCount(std::uint32_t value);
std::string FormatByte(std::uint8_t value);
