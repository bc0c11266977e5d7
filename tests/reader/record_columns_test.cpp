/*
 * Checks how record fields become text. FieldText turns the bytes of each coding at a field's
 * offset into its number text. RecordColumns builds a column-name line and matching record lines
 * from one list of added columns. The fixture sets the decimal separator to a comma for every
 * test, so the expected texts all use commas. The blank after the last value, the blank at the end
 * of the column line and a tail before the line end are each switched on their own.
 */
#include "reader/record_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/decimal_separator.h"

namespace {

class RecordColumnsTest : public testing::Test {
protected:
    void SetUp() override { platform::SetDecimalSeparator(','); }
    // Restores the point so tests that run later do not inherit the comma.
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

// Each coding read from bytes written out by hand, with the text worked out from the number
// formats' rules.
TEST_F(RecordColumnsTest, EveryCodingTakesItsBytesAndFormat) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;  // the record from offset 0
        Field field;
        const char* text;
    };
    // Minutes codings print hours to three decimals: 90 minutes is 1,500 and 0xFFFF, 65535
    // minutes, is 1092,250. LE16 hundredths 0xFF6A is 65386, so 653,86 unsigned and -150, that is
    // -1,50, signed.
    const Case cases[] = {
        {"byte", {0x00, 0xFF}, {Coding::Byte, 1}, "255"},
        {"8-bit minutes", {90}, {Coding::Minutes8, 0}, "1,500"},
        {"INT16 minutes, most significant first", {0xFF, 0xFF}, {Coding::Minutes16, 0}, "1092,250"},
        {"LE16 minutes", {0x5A, 0x00}, {Coding::Minutes16Le, 0}, "1,500"},
        {"LE16 hundredths", {0x6A, 0xFF}, {Coding::Hundredths16Le, 0}, "653,86"},
        {"LE16s hundredths", {0x6A, 0xFF}, {Coding::Hundredths16LeSigned, 0}, "-1,50"},
        {"LE16s hundredths, most negative", {0x00, 0x80}, {Coding::Hundredths16LeSigned, 0}, "-327,68"},
        // 1.5: exponent byte 0x7F, then sign and the top fraction bits
        {"device float", {0x7F, 0x40, 0x00, 0x00}, {Coding::DeviceFloat, 0}, "1,5"},
        {"device float, negative", {0x80, 0xC0, 0x00, 0x00}, {Coding::DeviceFloat, 0}, "-3"},
        {"device float zero", {0x00, 0x12, 0x34, 0x56}, {Coding::DeviceFloat, 0}, "0"},
        // 1234.5678f is 0x449A522B
        {"F32", {0x2B, 0x52, 0x9A, 0x44}, {Coding::SingleLe, 0}, "1234,568"},
        // 0.25 as a double is 0x3FD0000000000000
        {"F64", {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}, {Coding::DoubleLe, 0}, "0,250"},
        {"LE32 count", {0x01, 0x00, 0x00, 0x80}, {Coding::Count32Le, 0}, "2147483649"},
        // 1000 + 0.5: INT24 0x0003E8, fraction 0.5 = exponent 0x7E
        {"total", {0x00, 0x03, 0xE8, 0x7E, 0x00, 0x00, 0x00}, {Coding::Total, 0, 3}, "1000,500"},
        // 123456 + 0.375 keeps 7 significant digits: 123456.4
        {"total rounded to 7 digits", {0x01, 0xE2, 0x40, 0x7D, 0x40, 0x00, 0x00}, {Coding::Total, 0, 3}, "123456,400"},
        // 16777215 + 0.5 in single precision is 2^24: eight integer digits, exponent form
        {"total in single precision", {0xFF, 0xFF, 0xFF, 0x7E, 0x00, 0x00, 0x00}, {Coding::TotalSingle, 0, 3}, "1,677722E+007"},
        // the same in extended precision stays 16777215.5, also past 7 digits
        {"total in extended precision", {0xFF, 0xFF, 0xFF, 0x7E, 0x00, 0x00, 0x00}, {Coding::Total, 0, 3}, "1,677722E+007"},
        // 8388608.5: single precision rounds the tie to even, 7 digits of the exact sum round up
        {"total summed in single precision", {0x80, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00}, {Coding::TotalSingle, 0, 3}, "8388608,000"},
        {"total summed in extended precision", {0x80, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00}, {Coding::Total, 0, 3}, "8388609,000"},
        {"INT24 as an integer", {0x00, 0x30, 0x39}, {Coding::Int24, 0}, "12345,000"},
        {"INT24 in single precision", {0x00, 0x00, 0x07}, {Coding::Int24Single, 0}, "7,000"},
    };
    for (const Case& c : cases) {
        // The case name is printed with a failure, as every case runs in one test.
        EXPECT_EQ(FieldText(c.field, c.bytes.data()), c.text) << c.what;
    }
}

TEST_F(RecordColumnsTest, ColumnLineAndRecordLineComeFromTheSameList) {
    // Read by the columns below: A takes 7 at offset 0, B takes 60 minutes at offset 1 as 1,000,
    // and C takes 0x0078, 120 minutes, at offset 2 as 2,000.
    const std::array<std::uint8_t, 4> record = {7, 60, 0x00, 0x78};
    struct Case {
        const char* what;
        BlankWhenLast lastBlank;
        bool columnBlank;
        const char* tail;
        const char* columnLine;
        const char* recordLine;
    };
    const Case cases[] = {
        {"blanks everywhere", BlankWhenLast::Yes, true, "", "DATE HOUR A B C ",
         "13-12-2026  5 7 1,000 2,000 \n"},
        {"last value without its blank", BlankWhenLast::No, true, "", "DATE HOUR A B C ",
         "13-12-2026  5 7 1,000 2,000\n"},
        {"column line without the last blank", BlankWhenLast::Yes, false, "",
         "DATE HOUR A B C", "13-12-2026  5 7 1,000 2,000 \n"},
        {"a tail after the last blank", BlankWhenLast::Yes, true, " ", "DATE HOUR A B C ",
         "13-12-2026  5 7 1,000 2,000  \n"},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, as the end settings stay with the object.
        RecordColumns columns("DATE HOUR");
        columns.Add("A", {Coding::Byte, 0});
        columns.Add("B", {Coding::Minutes8, 1}, BlankWhenLast::No);  // not last: keeps it
        // Only the last column's setting decides whether the record line ends its values with a
        // blank.
        columns.Add("C", {Coding::Minutes16, 2}, c.lastBlank);
        if (!c.columnBlank) columns.EndColumnLineWithoutBlank();
        // The tail goes after the last value's blank and before the line end.
        columns.EndRecordLinesWith(c.tail);
        EXPECT_EQ(columns.ColumnLine(), c.columnLine) << c.what;
        EXPECT_EQ(columns.RecordLine("13-12-2026  5", record.data()), c.recordLine) << c.what;
    }
}

TEST_F(RecordColumnsTest, NoColumnsLeavesTheDateAlone) {
    const RecordColumns columns("DATE TIME");
    const std::uint8_t record[1] = {0};
    EXPECT_EQ(columns.ColumnLine(), "DATE TIME ");
    // With no columns, the date still gets the blank a value would follow, on both lines.
    EXPECT_EQ(columns.RecordLine("01-01-2026 00:00", record), "01-01-2026 00:00 \n");
}

}  // namespace
