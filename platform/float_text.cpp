#include "platform/float_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "platform/decimal_separator.h"

namespace platform {
namespace {

// A magnitude as decimal significant digits: d0.d1d2... times 10^exponent; no digits is zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// More digits than a long double holds, so that rounding to the few digits a format keeps
// needs the exact value only when these digits look like an exact tie.
constexpr int kApproximateDigits = 40;

// Scientific digits of |value| with `fraction` digits after the first, exactly rounded.
// std::to_chars is used rather than printf because it never looks at the C locale.
Decimal ScientificDigits(long double magnitude, int fraction) {
    std::string text(static_cast<std::size_t>(fraction) + 16, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                      std::chars_format::scientific, fraction);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    // text is "d.ddd...e+XX" (or "de+XX" when fraction is 0)
    const std::size_t e = text.find('e');
    Decimal decimal;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') decimal.digits.push_back(text[i]);
    }
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    decimal.exponent);
    return decimal;
}

void StripTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

Decimal ToDecimal(long double value) {
    Decimal decimal;
    decimal.negative = std::signbit(value);
    if (value == 0) return decimal;
    const Decimal approximate = ScientificDigits(std::fabs(value), kApproximateDigits - 1);
    decimal.digits = approximate.digits;
    decimal.exponent = approximate.exponent;
    return decimal;
}

// Whether the exact value of |value| has the digit 5 or more at significant position `keep`
// of `decimal` (whose approximate digits show an exact 5 followed by zeros there). The exact
// expansion of a binary fraction ends after (mantissa bits - binary exponent) decimals.
bool ExactDigitIsFiveOrMore(long double value, const Decimal& decimal, int keep) {
    int binaryExponent = 0;
    std::frexp(std::fabs(value), &binaryExponent);
    const int decimals = std::max(0, LDBL_MANT_DIG - binaryExponent);
    const int fraction = std::max(keep, decimal.exponent + decimals);
    const Decimal exact = ScientificDigits(std::fabs(value), fraction);
    if (exact.exponent != decimal.exponent) return exact.exponent > decimal.exponent;
    return exact.digits[static_cast<std::size_t>(keep)] >= '5';
}

// Rounds to `keep` significant digits (0 or fewer keeps none), ties away from zero.
Decimal RoundToSignificant(const Decimal& decimal, int keep, long double value) {
    if (decimal.digits.empty() || keep >= static_cast<int>(decimal.digits.size())) {
        Decimal same = decimal;
        StripTrailingZeros(same.digits);
        return same;
    }
    Decimal rounded = decimal;
    rounded.digits.clear();
    if (keep < 0) return rounded;

    const std::string& digits = decimal.digits;
    const char next = digits[static_cast<std::size_t>(keep)];
    bool up = next > '5';
    if (next == '5') {
        const bool restIsZero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) ==
                                std::string::npos;
        up = !restIsZero || ExactDigitIsFiveOrMore(value, decimal, keep);
    }
    rounded.digits = digits.substr(0, static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
            rounded.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++rounded.digits[static_cast<std::size_t>(i)];
        } else {  // all nines carried over: the next power of ten
            rounded.digits = "1";
            ++rounded.exponent;
        }
    }
    StripTrailingZeros(rounded.digits);
    return rounded;
}

std::string NonFiniteText(long double value) {
    if (std::isnan(value)) return "NAN";
    return std::signbit(value) ? "-INF" : "INF";
}

std::string ExponentText(const Decimal& decimal, int exponentDigits) {
    const char separator = DecimalSeparator();
    std::string text = decimal.negative ? "-" : "";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1) {
        text += separator;
        text.append(decimal.digits, 1);
    }
    text += 'E';
    text += decimal.exponent < 0 ? '-' : '+';
    const std::string exponent = std::to_string(std::abs(decimal.exponent));
    if (static_cast<int>(exponent.size()) < exponentDigits) {
        text.append(static_cast<std::size_t>(exponentDigits) - exponent.size(), '0');
    }
    return text + exponent;
}

// Plain text of a rounded decimal: its integer digits, then `minDecimals` or more decimals
// (as many as the digits need).
std::string PlainText(const Decimal& decimal, int minDecimals) {
    const int integerDigits = std::max(decimal.exponent + 1, 0);
    std::string integer;
    std::string fraction;
    if (integerDigits == 0) {
        integer = "0";
        fraction.assign(static_cast<std::size_t>(-decimal.exponent - 1), '0');
        fraction += decimal.digits;
    } else {
        integer = decimal.digits.substr(0, static_cast<std::size_t>(integerDigits));
        integer.resize(static_cast<std::size_t>(integerDigits), '0');
        if (static_cast<int>(decimal.digits.size()) > integerDigits) {
            fraction = decimal.digits.substr(static_cast<std::size_t>(integerDigits));
        }
    }
    if (static_cast<int>(fraction.size()) < minDecimals) {
        fraction.resize(static_cast<std::size_t>(minDecimals), '0');
    }
    std::string text = decimal.negative && !decimal.digits.empty() ? "-" : "";
    text += integer;
    if (!fraction.empty()) {
        text += DecimalSeparator();
        text += fraction;
    }
    return text;
}

std::string GeneralText(long double value, int precision, int exponentDigits) {
    const Decimal rounded = RoundToSignificant(ToDecimal(value), precision, value);
    if (rounded.digits.empty()) return "0";
    if (rounded.exponent >= precision || rounded.exponent < -5) {
        return ExponentText(rounded, exponentDigits);
    }
    return PlainText(rounded, 0);
}

std::string FixedText(long double value, int precision, int digits) {
    const Decimal decimal = ToDecimal(value);
    if (!decimal.digits.empty()) {
        const Decimal significant = RoundToSignificant(decimal, precision, value);
        if (significant.exponent >= precision) return GeneralText(value, precision, digits);
    }
    // One rounding, at the coarser of the two limits.
    const int keep = std::min(precision, decimal.exponent + 1 + digits);
    Decimal rounded = RoundToSignificant(decimal, keep, value);
    if (rounded.digits.empty()) rounded.exponent = 0;
    return PlainText(rounded, digits);
}

}  // namespace

std::string FloatToText(long double value, FloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    return format == FloatFormat::kGeneral ? GeneralText(value, precision, digits) : FixedText(value, precision, digits);
}

}  // namespace platform
