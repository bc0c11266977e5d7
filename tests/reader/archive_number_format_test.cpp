/*
 * Checks the archive number texts against strings worked out by hand. Each case's actual text is
 * produced while its initializer list is built, after SetUp has set a comma separator. ExpectAll
 * then compares every case and prints its reason on a mismatch. The cases cover minute-to-hour and
 * hundredth scaling, seven-digit general notation, fixed notation with exponent fallback, plain
 * integers, and a final switch to '.'.
 */
#include "reader/archive_number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/decimal_separator.h"

namespace {

// The Russian regional settings write a comma; every expected text below was worked out by
// hand from the format rules.
class ArchiveNumberFormat : public ::testing::Test {
protected:
    // The separator is set for the whole process, so TearDown puts '.' back before the next test
    // starts.
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

// Actual holds a text already formatted, not a value, so a case cannot be formatted after
// TearDown.
struct Case {
    std::string actual;
    const char* expected;
    const char* why;
};

// EXPECT_EQ continues past a failure, so every case is checked and each mismatch names its reason.
void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.why;
}

// Minutes are divided by 60 and shown with three decimals. For example, 90 gives 1.5, shown as
// "1,500", and 65535 gives 1092.25, shown as "1092,250".
TEST_F(ArchiveNumberFormat, HoursFromMinutes) {
    ExpectAll({
        {FormatHours(90), "1,500", "an hour and a half"},
        {FormatHours(0), "0,000", "zero keeps its three decimals"},
        {FormatHours(65535), "1092,250", "the largest 16-bit count"},
        {FormatHours(1), "0,017", "1/60 rounds up at the third decimal"},
        {FormatHours(20), "0,333", "1/3 rounds down"},
        {FormatHours(40), "0,667", "2/3 rounds up"},
    });
}

// The count is divided by 100 with two decimals kept. The cases accept both the signed 16-bit
// minimum and the unsigned 16-bit maximum.
TEST_F(ArchiveNumberFormat, Hundredths) {
    ExpectAll({
        {FormatHundredths(-150), "-1,50", "signed"},
        {FormatHundredths(65535), "655,35", "unsigned 16-bit maximum"},
        {FormatHundredths(-32768), "-327,68", "signed 16-bit minimum"},
        {FormatHundredths(-250), "-2,50", "negative with a zero appended"},
        {FormatHundredths(5), "0,05", "a digit before the separator"},
        {FormatHundredths(0), "0,00", "zero"},
    });
}

// Seven significant digits are kept in plain form from 0.00001 up to seven integer digits. Beyond
// either end the text switches to d,dddddE±dd. For example, 123456.75 has seven digits at
// 123456.8, and 12345678 needs eight, so it becomes "1,234568E+07".
TEST_F(ArchiveNumberFormat, SingleInGeneralNotation) {
    ExpectAll({
        {FormatSingle(0.0f), "0", "zero"},
        {FormatSingle(-0.0f), "0", "negative zero"},
        {FormatSingle(1234.5678f), "1234,568", "seven significant digits"},
        {FormatSingle(10.0f), "10", "no separator without a fraction"},
        {FormatSingle(-2.0f), "-2", "negative"},
        {FormatSingle(1.5f), "1,5", "no trailing zeros"},
        {FormatSingle(0.1f), "0,1", "the float's tail beyond seven digits is rounded off"},
        {FormatSingle(123456.75f), "123456,8", "rounded to seven digits"},
        {FormatSingle(9999999.0f), "9999999", "seven digits before the separator stay plain"},
        {FormatSingle(12345678.0f), "1,234568E+07", "eight digits before the separator"},
        {FormatSingle(1e20f), "1E+20", "one digit and no separator when nothing follows"},
        {FormatSingle(1234566.5f), "1234567", "an exact tie rounds away from zero"},
        {FormatSingle(-1234566.5f), "-1234567", "also when negative"},
        {FormatSingle(0.000001f), "1E-06", "below 0.00001"},
        {FormatSingle(-0.0000015f), "-1,5E-06", "negative exponent form with a fraction"},
        {FormatSingle(0.00001f), "0,00001", "the float just below 0.00001 rounds to it"},
        {FormatSingle(0.0000123f), "0,0000123", "at 0.00001 and above plain"},
        {FormatSingle(std::numeric_limits<float>::quiet_NaN()), "NAN", "not a number"},
        {FormatSingle(-std::numeric_limits<float>::infinity()), "-INF", "infinity"},
    });
}

// FormatDouble keeps three decimals up to ten integer digits and beyond that writes a three-digit
// exponent. In the FormatTotal cases, 9999999.6 rounds to 10000000, which has eight integer digits
// and so falls into exponent form. FormatFixed(99999999.0L, 7, 2) shows two decimals giving two
// exponent digits.
TEST_F(ArchiveNumberFormat, FixedNotationOfDoublesAndTotals) {
    ExpectAll({
        {FormatDouble(1.0625), "1,063", "an exact tie at the last decimal rounds up"},
        {FormatDouble(-1.0625), "-1,063", "and away from zero when negative"},
        {FormatDouble(12345678.9), "12345678,900", "ten significant digits, three decimals"},
        {FormatDouble(123456789012.5), "1,23456789E+011", "more than ten integer digits"},
        {FormatDouble(0.0004), "0,000", "rounds to zero"},
        {FormatDouble(-0.0004), "0,000", "rounds to zero, no sign"},
        {FormatDouble(0.0005), "0,001", "the double is just above the tie"},
        {FormatTotal(12345678.0L), "1,234568E+007", "eight integer digits: three exponent digits"},
        {FormatTotal(1234567.89L), "1234568,000", "precision limits the decimals"},
        {FormatTotal(9999999.6L), "1E+007", "rounding up to eight integer digits"},
        {FormatTotal(123.4567L), "123,457", "three decimals"},
        {FormatTotal(0.5L), "0,500", "zeros appended"},
        {FormatFixed(99999999.0L, 7, 2), "1E+08", "two decimals give two exponent digits"},
        {FormatFixed(0.0012345L, 7, 3), "0,001", "decimals limit a small value"},
    });
}

TEST_F(ArchiveNumberFormat, IntegersInDecimal) {
    ExpectAll({
        {FormatCount(0), "0", "zero"},
        {FormatCount(4294967295u), "4294967295", "all 32 bits"},
        {FormatByte(7), "7", "no leading zero"},
        {FormatByte(255), "255", "largest byte"},
    });
}

// The switch happens inside the test. TearDown still restores '.' afterwards.
TEST_F(ArchiveNumberFormat, FollowsTheUsersSeparator) {
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(FormatHours(90), "1.500");
    EXPECT_EQ(FormatSingle(12345678.0f), "1.234568E+07");
}

}  // namespace
