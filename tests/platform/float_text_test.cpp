#include "platform/float_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/decimal_separator.h"

namespace {

using platform::FloatFormat;
using platform::FloatToText;

class FloatText : public ::testing::Test {
protected:
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

struct Row {
    long double value;
    FloatFormat format;
    int precision;
    int digits;
    const char* text;
};

constexpr auto kGeneral = FloatFormat::kGeneral;
constexpr auto kFixed = FloatFormat::kFixed;

// Every expected text was worked out by hand from the rules in float_text.h.
TEST_F(FloatText, PrecisionDigitsAndTheExactBinaryValue) {
    const Row rows[] = {
        {2.5L, kGeneral, 1, 2, "3"},                  // an exact tie goes away from zero
        {-2.5L, kGeneral, 1, 2, "-3"},
        {0.125L, kFixed, 7, 2, "0,13"},               // exactly representable tie
        {0.145L, kFixed, 7, 2, "0,14"},               // the binary value is 0.14499999...
        {123456.0L, kGeneral, 3, 2, "1,23E+05"},      // more integer digits than the precision
        {999.6L, kGeneral, 3, 1, "1E+3"},             // rounding makes the fourth integer digit
        {0.000012345L, kGeneral, 3, 2, "0,0000123"},  // plain from 0.00001 up
        {0.0000099999L, kGeneral, 3, 2, "0,00001"},   // rounds up to the limit: judged after rounding
        {0.00000999L, kGeneral, 3, 2, "9,99E-06"},
        {1e4000L, kGeneral, 7, 2, "1E+4000"},         // beyond a double's range
        {std::numeric_limits<long double>::denorm_min(), kGeneral, 7, 2, "3,6452E-4951"},
        {1234.5L, kFixed, 3, 2, "1,23E+03"},          // fixed falls back to general at the precision
        {123.45L, kFixed, 20, 4, "123,4500"},         // the double tail shows only past 16 digits
        {-0.0L, kFixed, 7, 3, "0,000"},
        {-0.0004L, kFixed, 7, 3, "0,000"},            // rounds to zero: no sign
        {7.5L, kFixed, 7, 0, "8"},                    // no decimals, no separator
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FloatToText(row.value, row.format, row.precision, row.digits), row.text)
            << static_cast<double>(row.value) << (row.format == kGeneral ? " general " : " fixed ") << row.precision
            << "/" << row.digits;
    }
}

TEST_F(FloatText, ValuesThatAreNotNumbersInEitherFormat) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    for (FloatFormat format : {kGeneral, kFixed}) {
        EXPECT_EQ(FloatToText(std::numeric_limits<long double>::quiet_NaN(), format, 7, 2), "NAN");
        EXPECT_EQ(FloatToText(infinity, format, 7, 2), "INF");
        EXPECT_EQ(FloatToText(-infinity, format, 7, 2), "-INF");
    }
}

TEST_F(FloatText, WritesTheSeparatorSetForTheProcess) {
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(FloatToText(1.5L, kFixed, 7, 2), "1.50");
    EXPECT_EQ(FloatToText(-1.5e-7L, kGeneral, 7, 2), "-1.5E-07");
}

}  // namespace
