// The day totals file of the base layout: from the totals part of each day record (devices
// with and without identification word 2) and from the totals block given once per job.

#include "tests/reader/day_files_fixture.h"

namespace {

using namespace dayfiles_test;

class DayTotalsFileTest : public DayFilesTest {};

void JwWord2(Job& j) {
    j.HasIdentWord2 = true;
    j.DayRecordTotals = true;
}

RecordBytes BaseStamp(std::uint8_t day) { return RecordBytes().Bytes(0, {day, 0x12, 0x05, 0x26}); }

struct Case {
    const char* what;
    std::function<void(Job&)> flags;
    int totalsAt;             // where the totals part begins in the record
    std::string columns;      // after "DATE HOUR "
    std::string values;       // after the date text and its blank
};

// Fractions 0.5 of M1 M2 M3 M4 Q1 Q2 Q3, integer parts 101 102 103 104 201 202 203, TNORM
// TNORM2 TNORM3 301 302 303; 8 bytes after the float area, 16 for G5.
TEST_F(DayTotalsFileTest, RecordTotalsOfDevicesWithWord2) {
    const Case cases[] = {
        {"plain JW: float area from 14, 8 floats", JwWord2, 14 + 32 + 8,
         "Q1 M1 M2 TNORM M3 M4 TNORM2 ", "201,500 101,500 102,500 301,000 103,500 104,500 302,000 "},
        {"L, W1Mode 2, W2Bit29: float area from 22, 11 floats",
         [](Job& j) {
             JwWord2(j);
             j.SeriesL = j.W2Bit29 = true;
             j.W1Mode = 2;
         },
         22 + 44 + 8, "Q1 M1 M2 TNORM M3 M4 TNORM2 Q2 Q3 ",
         "201,500 101,500 102,500 301,000 103,500 104,500 302,000 202,500 203,500 "},
        {"G5: float area from 29, 12 floats",
         [](Job& j) {
             JwWord2(j);
             j.SeriesF = j.SeriesF5 = j.SeriesG5 = true;
         },
         29 + 48 + 16, "Q1 M1 M2 TNORM M3 M4 TNORM2 Q2 TNORM3 ",
         "201,500 101,500 102,500 301,000 103,500 104,500 302,000 202,500 303,000 "},
        // mended: only the values the line writes are named, not "Q2 TNORM3" as well
        {"G5 with W2Bit29: 13 floats",
         [](Job& j) {
             JwWord2(j);
             j.SeriesF = j.SeriesF5 = j.SeriesG5 = j.W2Bit29 = true;
         },
         29 + 52 + 16, "Q1 M1 M2 TNORM M3 M4 TNORM2 Q2 Q3 ",
         "201,500 101,500 102,500 301,000 103,500 104,500 302,000 202,500 203,500 "},
        // mended: no "Q2", which the line does not write
        {"JW with W1Bit6: 10 floats",
         [](Job& j) {
             JwWord2(j);
             j.W1Bit6 = true;
         },
         14 + 40 + 8, "Q1 M1 M2 TNORM M3 M4 TNORM2 ",
         "201,500 101,500 102,500 301,000 103,500 104,500 302,000 "},
    };
    for (const Case& c : cases) {
        RecordBytes record = BaseStamp(0x13);
        for (int i = 0; i < 7; ++i) record.DeviceFloat(c.totalsAt + 4 * i, 0.5f);
        for (int i = 0; i < 4; ++i) record.Be24(c.totalsAt + 28 + 3 * i, 101 + i);
        for (int i = 0; i < 3; ++i) record.Be24(c.totalsAt + 40 + 3 * i, 201 + i);
        for (int i = 0; i < 3; ++i) record.Be24(c.totalsAt + 49 + 3 * i, 301 + i);
        DayJob day;
        day.flags = c.flags;
        day.records = {record};
        const DayJobResult result = Run(day);
        ASSERT_TRUE(result.opened) << c.what;
        EXPECT_EQ(result.written, std::vector<bool>({true})) << c.what;
        EXPECT_EQ(TotalsFile(), std::string(kHeaderOfTotals) + "DATE HOUR " + c.columns + "\r\n" +
                                    "13-12-2026  5 " + c.values + "\r\n")
            << c.what;
    }
}

// Integer parts only, right after the float area: M1 M2 M3 M4 Q1 Q2 TNORM TNORM2 as 101 102
// 103 104 201 202 301 302.
TEST_F(DayTotalsFileTest, RecordTotalsOfDevicesWithoutWord2) {
    const Case cases[] = {
        {"W1Bit6: float area from 12, 10 floats",
         [](Job& j) { j.DayRecordTotals = j.W1Bit6 = true; }, 12 + 40,
         "Q1 M1 M2 TNORM M3 M4 Q2 ", "201,000 101,000 102,000 301,000 103,000 104,000 202,000 "},
        {"W1Bit14, W1Mode 2, W1Bit13: float area from 14, 12 floats",
         [](Job& j) {
             j.DayRecordTotals = j.W1Bit14 = j.W1Bit13 = true;
             j.W1Mode = 2;
         },
         14 + 48, "Q1 M1 M2 TNORM M3 M4 Q2 TNORM2 ",
         "201,000 101,000 102,000 301,000 103,000 104,000 202,000 302,000"},
        // mended: Q2 named both times the line writes it
        {"W1Bit14, W1Bit13, W1Bit15: 12 floats",
         [](Job& j) { j.DayRecordTotals = j.W1Bit14 = j.W1Bit13 = j.W1Bit15 = true; }, 14 + 48,
         "Q1 M1 M2 TNORM M3 Q2 Q2 TNORM2 ",
         "201,000 101,000 102,000 301,000 103,000 202,000 202,000 302,000"},
        // mended: the Q2 the line writes is named
        {"W1Bit15 alone: float area from 12, 10 floats",
         [](Job& j) { j.DayRecordTotals = j.W1Bit15 = true; }, 12 + 40, "Q1 M1 M2 TNORM Q2 ",
         "201,000 101,000 102,000 301,000 202,000 "},
    };
    for (const Case& c : cases) {
        RecordBytes record = BaseStamp(0x13);
        for (int i = 0; i < 4; ++i) record.Be24(c.totalsAt + 3 * i, 101 + i);
        record.Be24(c.totalsAt + 12, 201).Be24(c.totalsAt + 15, 202);
        record.Be24(c.totalsAt + 18, 301).Be24(c.totalsAt + 21, 302);
        DayJob day;
        day.flags = c.flags;
        day.records = {record};
        ASSERT_TRUE(Run(day).opened) << c.what;
        EXPECT_EQ(TotalsFile(), std::string(kHeaderOfTotals) + "DATE HOUR " + c.columns + "\r\n" +
                                    "13-12-2026  5 " + c.values + "\r\n")
            << c.what;
    }
}

// The block: fractions of M1 M2 M3 M4 Q1 Q2 0.75 0.25 0.25 0.25 0.5 0.25, integer parts
// 16777215 1002 1003 1004 1000 2002, TNORM 3001, TNORM2 3002. Its one line follows the day
// records, none of which gives a totals line of its own.
TEST_F(DayTotalsFileTest, TotalsBlockGivesTheOnlyLine) {
    std::array<std::uint8_t, 48> block{};
    {
        RecordBytes bytes(48);
        bytes.DeviceFloats(0, {0.75f, 0.25f, 0.25f, 0.25f, 0.5f, 0.25f});
        bytes.Be24(24, 16777215).Be24(27, 1002).Be24(30, 1003).Be24(33, 1004);
        bytes.Be24(36, 1000).Be24(39, 2002).Be24(42, 3001).Be24(45, 3002);
        std::copy(bytes.Data().begin(), bytes.Data().end(), block.begin());
    }
    const Case cases[] = {
        {"no flags", [](Job&) {}, 0, "Q1 M1 M2 TNORM ", "1000,500 1,677722E+007 1002,250 3001,000 "},
        {"W1Bit14, W1Mode 2, W1Bit13",
         [](Job& j) {
             j.W1Bit14 = j.W1Bit13 = true;
             j.W1Mode = 2;
         },
         0, "Q1 M1 M2 TNORM M3 M4 Q2 TNORM2 ",
         "1000,500 1,677722E+007 1002,250 3001,000 1003,250 1004,250 2002,250 3002,000 "},
        // mended: the block gives no M3 M4 Q2 under W1Bit6, so none are named
        {"W1Bit6", [](Job& j) { j.W1Bit6 = true; }, 0, "Q1 M1 M2 TNORM ",
         "1000,500 1,677722E+007 1002,250 3001,000 "},
        // mended: nor a Q2 under W1Bit15
        {"W1Bit14 and W1Bit15", [](Job& j) { j.W1Bit14 = j.W1Bit15 = true; }, 0,
         "Q1 M1 M2 TNORM M3 TNORM2 ", "1000,500 1,677722E+007 1002,250 3001,000 1003,250 3002,000 "},
    };
    for (const Case& c : cases) {
        DayJob day;
        day.flags = c.flags;
        day.records = {BaseStamp(0x13), BaseStamp(0x12)};
        day.blockStamp = {0x14, 0x12, 0x09, 0x26};
        day.block = block;
        const DayJobResult result = Run(day);
        ASSERT_TRUE(result.opened) << c.what;
        EXPECT_EQ(result.totalWritten, true) << c.what;
        EXPECT_TRUE(result.closed) << c.what;
        EXPECT_EQ(TotalsFile(), std::string(kHeaderOfTotals) + "DATE HOUR " + c.columns + "\r\n" +
                                    "14-12-2026  9 " + c.values + "\r\n")
            << c.what;
    }
}

}  // namespace
