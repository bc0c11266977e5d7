// The day archive file of every layout, and the day totals carried by the circuits,
// three-system and volume records, written by a read job and compared byte for byte.

#include <cstring>
#include <iterator>
#include <sstream>

#include "tests/reader/day_files_fixture.h"

namespace {

using namespace dayfiles_test;

// An empty subclass that only gives these tests their own suite name over DayFilesTest's Run,
// DayFile and TotalsFile.
class DayArchiveFileTest : public DayFilesTest {};

// Sets the ident-word-2 and per-record-totals flags. No test in this file sets a blockStamp, so
// every totals line checked here is built from the day records themselves.
void JwWord2(Job& j) {
    j.HasIdentWord2 = true;
    j.DayRecordTotals = true;
}

// Base-order stamps: day, month, hour, year.
RecordBytes BaseStamp(std::uint8_t day) { return RecordBytes().Bytes(0, {day, 0x12, 0x05, 0x26}); }

// Stamp bytes print as their hex digits, so 0x13, 0x12 and 0x26 become 13, 12 and 2026, and the
// hour is padded to two places. The 1440 minutes at offset 4 print as TNORM 24,000 hours, and byte
// 6 prints as error code 3. Each M total joins a 24-bit integer part from offset 41 with a
// device-float fraction from offset 25: 1000 plus 0.5 gives 1000,500, while 16777215 needs
// exponent form. The 0xEE bytes are never printed, and the TNORM total prints as it stands: 8760
// gives 8760,000.
TEST_F(DayArchiveFileTest, VolumeLayoutWritesDayLinesAndTheirTotals) {
    auto record = [](std::uint8_t day, std::uint32_t tnormTotal) {
        return BaseStamp(day)
            .Be16(4, 1440)
            .Bytes(6, {3, 0xEE, 0xEE})
            .DeviceFloats(9, {1.5f, 2.25f, -3.0f, 1234.5678f})
            .DeviceFloats(25, {0.5f, 0.25f, 0.125f, 0.0f})
            .Be24(41, 1000)
            .Be24(44, 2000)
            .Be24(47, 3000)
            .Be24(50, 16777215)
            .Fill(53, 3, 0xEE)
            .Be24(56, tnormTotal);
    };
    DayJob day;
    day.flags = [](Job& j) {
        JwWord2(j);
        j.VolumeOnlyLayout = true;
    };
    // Records come newest first: dayEndText keeps the first record's stamp and dayBeginText the
    // last one's, here days 13 and 12.
    day.records = {record(0x13, 8760), record(0x12, 8736)};
    const DayJobResult result = Run(day);

    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.written, std::vector<bool>({true, true}));
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(result.dayEndText, "13-12-2026  5");
    EXPECT_EQ(result.dayBeginText, "12-12-2026  5");
    // The day line ends with one more blank, where the base layout would write its tail.
    EXPECT_EQ(DayFile(), std::string(kHeaderOfDays) +
                             "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE \r\n"
                             "13-12-2026  5 1,5 2,25 -3 1234,568 24,000 3  \r\n"
                             "12-12-2026  5 1,5 2,25 -3 1234,568 24,000 3  \r\n");
    EXPECT_EQ(TotalsFile(), std::string(kHeaderOfTotals) +
                                "DATE HOUR M1 M2 M3 M4 TNORM \r\n"
                                "13-12-2026  5 1000,500 2000,250 3000,125 1,677722E+007 8760,000\r\n"
                                "12-12-2026  5 1000,500 2000,250 3000,125 1,677722E+007 8736,000\r\n");
    EXPECT_TRUE(ui_.Messages().empty());
}

// Two circuits, every value distinct; Series7 stamps are day, month, year, hour.
TEST_F(DayArchiveFileTest, CircuitsLayoutWritesEveryCircuitAndItsTotals) {
    // In the head, TWORK's 600 minutes print as 10,000 hours and THV's -250 prints as -2,50, in
    // signed hundredths. Each 62-byte circuit block from offset 8 holds six minute counts, the
    // error code and modes bytes, and six floats for V and M. From offset 38 it holds three signed
    // T values and three unsigned P values in hundredths, then a float Q, followed by eight filler
    // bytes that are never read. Circuit one's values show the edges: 0x8000 prints as -327,68 and
    // 65535 as 655,35.
    RecordBytes record;
    record.Bytes(0, {0x13, 0x12, 0x99, 0x15}).Le16(4, 600).Le16(6, std::uint16_t(-250));
    for (int c = 0; c < 2; ++c) {
        const int block = 8 + 62 * c;
        for (int k = 0; k < 6; ++k) record.Le16(block + 2 * k, std::uint16_t(60 * (10 * c + k + 1)));
        record.Bytes(block + 12, {std::uint8_t(7 + 10 * c), std::uint8_t(8 + 10 * c)});
        for (int k = 0; k < 6; ++k) record.F32(block + 14 + 4 * k, float(20 + 10 * c + k));
        record.Fill(block + 54, 8, 0xEE);
    }
    record.Le16(8 + 38, 0x8000).Le16(8 + 40, 2150).Le16(8 + 42, std::uint16_t(-5));
    record.Le16(8 + 44, 65535).Le16(8 + 46, 0).Le16(8 + 48, 1).F32(8 + 50, 0.125f);
    record.Le16(70 + 38, 100).Le16(70 + 40, 200).Le16(70 + 42, 300);
    record.Le16(70 + 44, 400).Le16(70 + 46, 500).Le16(70 + 48, 600).F32(70 + 50, 1e-6f);
    // The totals follow the last circuit block, at 8 + 62 * 2 = 132. First comes an unsigned
    // 32-bit TWORK, which prints as 4000000000. Then each circuit has 60 bytes: a 32-bit TNORM
    // count and seven doubles for V, M and Q, printed with three decimals until they need exponent
    // form, as 12345678901.0 does. The second circuit's count is at 132 + 64.
    const int totals = 8 + 62 * 2;
    record.Le32(totals, 4000000000u);
    record.Le32(totals + 4, 100).F64(totals + 8, 1.5).F64(totals + 16, 2.0);
    record.F64(totals + 24, 1234567.0625).F64(totals + 32, -0.5).F64(totals + 40, 12345678901.0);
    record.F64(totals + 48, 0.0).F64(totals + 56, 42.0);
    record.Le32(totals + 64, 101);
    for (int k = 0; k < 7; ++k) record.F64(totals + 68 + 8 * k, 10.0 * (k + 1));

    DayJob day;
    day.flags = [](Job& j) {
        JwWord2(j);
        j.Series7 = true;
        j.Circuits7 = 2;
    };
    day.records = {record};
    const DayJobResult result = Run(day);

    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.written, std::vector<bool>({true}));
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(result.dayEndText, "13-12-2099 15");
    EXPECT_EQ(DayFile(),
              std::string(kHeaderOfDays) +
                  "DATE HOUR TWORK THV TNORM1 TMIN1 TMAX1 TDELTAT1 TSUHOST1 TAVARIA1 ERRORCODE1 "
                  "MODES1 V1 V2 V3 M1 M2 M3 T1 T2 T3 P1 P2 P3 Q1 TNORM2 TMIN2 TMAX2 TDELTAT2 "
                  "TSUHOST2 TAVARIA2 ERRORCODE2 MODES2 V4 V5 V6 M4 M5 M6 T4 T5 T6 P4 P5 P6 Q2 \r\n"
                  "13-12-2099 15 10,000 -2,50 "
                  "1,000 2,000 3,000 4,000 5,000 6,000 7 8 20 21 22 23 24 25 "
                  "-327,68 21,50 -0,05 655,35 0,00 0,01 0,125 "
                  "11,000 12,000 13,000 14,000 15,000 16,000 17 18 30 31 32 33 34 35 "
                  "1,00 2,00 3,00 4,00 5,00 6,00 1E-06 \r\n");
    EXPECT_EQ(TotalsFile(),
              std::string(kHeaderOfTotals) +
                  "DATE HOUR TWORK TNORM1 V1 V2 V3 M1 M2 M3 Q1 TNORM2 V4 V5 V6 M4 M5 M6 Q2 \r\n"
                  "13-12-2099 15 4000000000 "
                  "100 1,500 2,000 1234567,063 -0,500 1,23456789E+010 0,000 42,000 "
                  "101 10,000 20,000 30,000 40,000 50,000 60,000 70,000 \r\n");
}

// The stream iterator splits on any whitespace, so the doubled blank before the hour and the
// closing CR LF add no words.
std::size_t ValueCount(const std::string& line) {
    std::istringstream words(line);
    return std::distance(std::istream_iterator<std::string>(words),
                         std::istream_iterator<std::string>()) - 2;  // the date text's two
}

// The column line names exactly the circuits the day line writes, beyond three and at none too.
TEST_F(DayArchiveFileTest, CircuitsColumnLineFollowsTheCircuitCount) {
    // Each circuit adds 21 names to the day line and eight to the totals line, numbered on from
    // the previous circuit: circuit four's volumes are V10 to V12.
    const std::string one =
        "TNORM1 TMIN1 TMAX1 TDELTAT1 TSUHOST1 TAVARIA1 ERRORCODE1 MODES1 V1 V2 V3 M1 M2 M3 T1 T2 T3 P1 P2 P3 Q1 ";
    const std::string two =
        "TNORM2 TMIN2 TMAX2 TDELTAT2 TSUHOST2 TAVARIA2 ERRORCODE2 MODES2 V4 V5 V6 M4 M5 M6 T4 T5 T6 P4 P5 P6 Q2 ";
    const std::string three =
        "TNORM3 TMIN3 TMAX3 TDELTAT3 TSUHOST3 TAVARIA3 ERRORCODE3 MODES3 V7 V8 V9 M7 M8 M9 T7 T8 T9 P7 P8 P9 Q3 ";
    const std::string four =
        "TNORM4 TMIN4 TMAX4 TDELTAT4 TSUHOST4 TAVARIA4 ERRORCODE4 MODES4 V10 V11 V12 M10 M11 M12 T10 T11 T12 "
        "P10 P11 P12 Q4 ";
    struct Case {
        int circuits;
        std::string names;
        std::string totalNames;
    };
    const Case cases[] = {
        {0, "", ""},
        {1, one, "TNORM1 V1 V2 V3 M1 M2 M3 Q1 "},
        {3, one + two + three,
         "TNORM1 V1 V2 V3 M1 M2 M3 Q1 TNORM2 V4 V5 V6 M4 M5 M6 Q2 TNORM3 V7 V8 V9 M7 M8 M9 Q3 "},
        {4, one + two + three + four,
         "TNORM1 V1 V2 V3 M1 M2 M3 Q1 TNORM2 V4 V5 V6 M4 M5 M6 Q2 TNORM3 V7 V8 V9 M7 M8 M9 Q3 "
         "TNORM4 V10 V11 V12 M10 M11 M12 Q4 "},
    };
    for (const Case& c : cases) {
        DayJob day;
        day.flags = [&](Job& j) {
            JwWord2(j);
            j.Series7 = true;
            j.Circuits7 = c.circuits;
        };
        // A zero record is enough, since only the column line and the number of values are
        // checked. Its Series7 stamp reads day 01, month 02, year 2026, hour 0.
        day.records = {RecordBytes().Bytes(0, {0x01, 0x02, 0x26, 0x00})};
        ASSERT_TRUE(Run(day).opened);
        const std::string days = DayFile(), totals = TotalsFile();
        const std::string columns = "DATE HOUR TWORK THV " + c.names;
        ASSERT_EQ(days.substr(0, std::strlen(kHeaderOfDays) + columns.size() + 2),
                  kHeaderOfDays + columns + "\r\n") << c.circuits;
        // The search starts three bytes before the end, which steps over the file's closing CR LF
        // and finds the one before the last line, the only data line.
        const std::string line = days.substr(days.rfind("\r\n", days.size() - 3) + 2);
        // The day line has two head values, TWORK and THV, then 21 per circuit; the totals line
        // has TWORK and eight per circuit.
        EXPECT_EQ(ValueCount(line), 2u + 21u * c.circuits) << line;
        const std::string totalColumns = "DATE HOUR TWORK " + c.totalNames;
        EXPECT_EQ(totals.substr(0, std::strlen(kHeaderOfTotals) + totalColumns.size() + 2),
                  kHeaderOfTotals + totalColumns + "\r\n") << c.circuits;
        const std::string totalLine = totals.substr(totals.rfind("\r\n", totals.size() - 3) + 2);
        EXPECT_EQ(ValueCount(totalLine), 1u + 8u * c.circuits) << totalLine;
    }
}

// Floats 1 to n in record order; the head's minutes 1 to 12 hours, the codes 1 to 3.
TEST_F(DayArchiveFileTest, ThreeSystemLayoutInItsThreeVariants) {
    const std::string head =
        "TNORM TNORM2 TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE "
        "ERRORCODE2 ERRORCODE3";
    struct Case {
        const char* what;
        bool seriesU, w2Bit4;
        int n, q, m;
        const char* floatNames;
        const char* totalNames;
    };
    // The flags choose the variant. Neither flag gives 19 floats with 3 Q and 6 M totals; SeriesU
    // with W2Bit4 gives 22 floats with the same totals; SeriesU alone gives 40 floats with 9 Q and
    // 18 M totals.
    const Case cases[] = {
        {"19", false, false, 19, 3, 6,
         "Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 P1 P2 P3 P4 ",
         "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 TNORM TNORM2 TNORM3 "},
        {"22", true, true, 22, 3, 6,
         "Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6 ",
         "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 TNORM TNORM2 TNORM3 "},
        {"40", true, false, 40, 9, 18,
         "Q1 Q2 Q3 Q11 Q21 Q31 Q12 Q22 Q32 M1 M2 M3 M4 M5 M6 M11 M21 M31 M41 M51 M61 M12 M22 M32 "
         "M42 M52 M62 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6 ",
         "DATE HOUR Q1 Q2 Q3 Q11 Q21 Q31 Q12 Q22 Q32 M1 M2 M3 M4 M5 M6 M11 M21 M31 M41 M51 M61 "
         "M12 M22 M32 M42 M52 M62 TNORM TNORM2 TNORM3 "},
    };
    for (const Case& c : cases) {
        // Traced for 19 floats: b = 55 + 4 * 19 = 131. The six M fractions sit at 131 to 154, the
        // three Q fractions at 155 to 166, the M integer parts at 167 to 184, the Q ones at 185 to
        // 193, and the TNORM counts at 194, 197 and 200. The twelve minute counts, three at
        // offsets 4 to 8 and nine from 13, print as 1,000 to 12,000 hours.
        RecordBytes record = BaseStamp(0x13);
        record.Be16(4, 60).Be16(6, 120).Be16(8, 180).Bytes(10, {1, 2, 3});
        for (int k = 0; k < 9; ++k) record.Be16(13 + 2 * k, std::uint16_t(60 * (k + 4)));
        for (int j = 0; j < c.n; ++j) record.DeviceFloat(31 + 4 * j, float(j + 1));
        record.Fill(31 + 4 * c.n, 24, 0xEE);
        // M fractions, Q fractions, M integer parts, Q integer parts, three TNORM counts
        const int b = 55 + 4 * c.n;
        for (int i = 0; i < c.m; ++i) record.DeviceFloat(b + 4 * i, 0.5f).Be24(b + 4 * (c.m + c.q) + 3 * i, 100 + i);
        for (int i = 0; i < c.q; ++i) {
            record.DeviceFloat(b + 4 * c.m + 4 * i, 0.25f).Be24(b + 4 * (c.m + c.q) + 3 * c.m + 3 * i, 200 + i);
        }
        record.Be24(b + 7 * (c.m + c.q), 1000).Be24(b + 7 * (c.m + c.q) + 3, 2000).Be24(b + 7 * (c.m + c.q) + 6, 3000);

        DayJob day;
        day.flags = [&](Job& j) {
            JwWord2(j);
            j.ThreeSystemLayout = true;
            j.SeriesU = c.seriesU;
            j.W2Bit4 = c.w2Bit4;
        };
        day.records = {record};
        ASSERT_TRUE(Run(day).opened) << c.what;

        std::string floats, qTotals, mTotals;
        for (int j = 1; j <= c.n; ++j) floats += std::to_string(j) + " ";
        // The totals line writes each Q, then each M, as integer part plus fraction with three
        // decimals: 200 plus 0.25 gives 200,250. The three TNORM counts print unchanged.
        for (int i = 0; i < c.q; ++i) qTotals += std::to_string(200 + i) + ",250 ";
        for (int i = 0; i < c.m; ++i) mTotals += std::to_string(100 + i) + ",500 ";
        EXPECT_EQ(DayFile(), std::string(kHeaderOfDays) + "DATE HOUR " + c.floatNames + head + "\r\n" +
                                 "13-12-2026  5 " + floats +
                                 "1,000 2,000 3,000 4,000 5,000 6,000 7,000 8,000 9,000 10,000 "
                                 "11,000 12,000 1 2 3 \r\n")
            << c.what;
        EXPECT_EQ(TotalsFile(), std::string(kHeaderOfTotals) + c.totalNames + "\r\n" + "13-12-2026  5 " +
                                    qTotals + mTotals + "1000,000 2000,000 3000,000 \r\n")
            << c.what;
    }
}

// The base layout by flag combination. Head values when present: TNORM TMIN TMAX TDELTAT 1 to 4
// hours, offset 12 5 hours, TSUHOST TAVARIA TNKP 6 to 8 hours, ERRORCODE 9, MODES 10,
// ERRORCODE2 11, offset 23 12 hours, TAVARIA2 13 hours, TDELTAT2 14 hours. Floats by name: Q1
// 101, Q2 102, Q3 103, M1 201 to M4 204, group M's Q2 302, T1 401 to T4 404, P1 501, P2 502.
TEST_F(DayArchiveFileTest, BaseLayoutColumnLineNamesWhatTheDayLineWrites) {
    const std::string main = "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ";
    const std::string mainValues = "13-12-2026  5 101 201 202 401 402 501 502 1,000 2,000 3,000 4,000";
    // floatsAt is where the case's floats begin (12, 14, 22 or 29), and the loop writes only the
    // head fields that lie before it. Floats are listed in record order, but the writer picks them
    // by name: in the L case, Q2 and Q3 are second and third in the record yet come last in the
    // line.
    struct Case {
        const char* what;
        std::function<void(Job&)> flags;
        int floatsAt;
        std::initializer_list<float> floats;
        std::string columns;  // after the main part's
        std::string tail;     // after the main part's values
    };
    // Only the no-flags case and the two single-flag cases end the line right after TDELTAT's
    // value. Every other case ends its tail with one blank before CR LF.
    const Case cases[] = {
        {"no flags: no tail, no blank after TDELTAT", [](Job&) {}, 12,
         {101, 201, 202, 401, 402, 501, 502}, "", "\r\n"},
        {"plain JW", JwWord2, 14, {101, 201, 202, 203, 401, 402, 501, 502}, "M3 TNORM2 ",
         " 203 5,000 \r\n"},
        {"L with W1Mode 2 and W2Bit29",
         [](Job& j) {
             JwWord2(j);
             j.SeriesL = j.W2Bit29 = true;
             j.W1Mode = 2;
         },
         22, {101, 102, 103, 201, 202, 203, 204, 401, 402, 501, 502},
         "M3 M4 TNORM2 TSUHOST TAVARIA TNKP ERRORCODE MODES Q2 Q3 ",
         " 203 204 5,000 6,000 7,000 8,000 9 10 102 103 \r\n"},
        {"F with top byte 0x34",
         [](Job& j) {
             JwWord2(j);
             j.SeriesF = j.TopByteIs34 = true;
         },
         22, {101, 201, 202, 203, 204, 401, 402, 403, 501, 502},
         "M3 M4 T3 TNORM2 TSUHOST TAVARIA TNKP ERRORCODE MODES ",
         " 203 204 403 5,000 6,000 7,000 8,000 9 10 \r\n"},
        // mended: the column line names T4 too, and ends with one blank
        {"G5",
         [](Job& j) {
             // Here TNORM2 prints 12,000 from the minutes at offset 23, and TNORM3 prints 5,000
             // from offset 12, the word that fills TNORM2 in the other cases.
             JwWord2(j);
             j.SeriesF = j.SeriesF5 = j.SeriesG5 = true;
         },
         29, {101, 102, 201, 202, 203, 204, 401, 402, 403, 404, 501, 502},
         "Q2 M3 M4 T3 T4 TNORM2 TSUHOST TAVARIA TNKP ERRORCODE MODES TNORM3 ERRORCODE2 TAVARIA2 TDELTAT2 ",
         " 102 203 204 403 404 12,000 6,000 7,000 8,000 9 10 5,000 11 13,000 14,000 \r\n"},
        // mended: no Q2, T3, T4 in the column line, which the records do not hold
        {"W1Bit13 alone", [](Job& j) { j.W1Bit13 = true; }, 12,
         {101, 201, 202, 401, 402, 501, 502}, "", "\r\n"},
        {"SeriesG alone", [](Job& j) { j.SeriesG = true; }, 12,
         {101, 201, 202, 401, 402, 501, 502}, "", "\r\n"},
        // mended: both Q2 values named where the day line writes them
        {"W1Bit14, W1Bit13 and W1Bit15",
         [](Job& j) { j.W1Bit14 = j.W1Bit13 = j.W1Bit15 = true; },
         14, {101, 102, 201, 202, 203, 302, 401, 402, 403, 404, 501, 502},
         "Q2 M3 Q2 T3 T4 TNORM2 ", " 102 203 302 403 404 5,000 \r\n"},
        // mended: group Q's values are named both times the day line writes them
        {"JW with W1Bit6 and W2Bit29",
         [](Job& j) {
             JwWord2(j);
             j.W1Bit6 = j.W2Bit29 = true;
         },
         14, {101, 102, 103, 201, 202, 203, 204, 401, 402, 501, 502},
         "M3 M4 Q2 Q3 TNORM2 Q2 Q3 ", " 203 204 102 103 5,000 102 103 \r\n"},
        // mended: no "Q2 T3 T4" in the column line, which the records do not hold
        {"HasIdentWord2 with W1Bit13",
         [](Job& j) {
             JwWord2(j);
             j.W1Bit13 = true;
         },
         14, {101, 201, 202, 203, 401, 402, 501, 502}, "M3 TNORM2 ", " 203 5,000 \r\n"},
    };
    for (const Case& c : cases) {
        RecordBytes record = BaseStamp(0x13);
        record.Be16(4, 60).Be16(6, 120).Be16(8, 180).Be16(10, 240);
        if (c.floatsAt >= 14) record.Be16(12, 300);
        if (c.floatsAt >= 22) record.Be16(14, 360).Be16(16, 420).Be16(18, 480).Bytes(20, {9, 10});
        if (c.floatsAt >= 29) record.Bytes(22, {11}).Be16(23, 720).Be16(25, 780).Be16(27, 840);
        record.DeviceFloats(c.floatsAt, c.floats);

        DayJob day;
        day.flags = c.flags;
        day.records = {record};
        ASSERT_TRUE(Run(day).opened) << c.what;
        EXPECT_EQ(DayFile(), std::string(kHeaderOfDays) + main + c.columns + "\r\n" + mainValues + c.tail)
            << c.what;
    }
}

// Creation fails because the missing subfolder does not exist. In the first run the day file is
// made before the totals file fails, so no record is written. In the second run the day file fails
// first and no totals message follows, as the count of two messages shows, so the first run's day
// file is left as it was.
TEST_F(DayArchiveFileTest, FailureToCreateEitherFileShowsItsMessage) {
    DayJob day;
    day.records = {BaseStamp(0x13)};
    day.totalFileName = "missing/12345_Total.ARH";
    const DayJobResult totalsFailed = Run(day);
    EXPECT_FALSE(totalsFailed.opened);
    // the day file stays as created, with its header block
    EXPECT_EQ(DayFile(), std::string(kHeaderOfDays) + "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT \r\n");

    day.dayFileName = "missing/12345_Days.ARH";
    EXPECT_FALSE(Run(day).opened);

    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем missing/12345_Total.ARH !");
    EXPECT_EQ(messages[1].text, "Невозможно создать Файл с именем missing/12345_Days.ARH !");
    EXPECT_EQ(messages[1].caption, "ОШИБКА ЗАПИСИ");
}

// A full disk: the writers say so once the data cannot be written, and so does the close.
TEST_F(DayArchiveFileTest, FullDiskMakesTheWritersReturnFalse) {
    // Run takes /dev as the folder and both files are named full, so both open /dev/full, a Linux
    // device that accepts the open but fails every write as out of space. Early records may still
    // report true, so only the last record and the close are required to fail.
    DayJob day;
    day.flags = [](Job& j) {
        JwWord2(j);
        j.VolumeOnlyLayout = true;
    };
    day.records.assign(400, BaseStamp(0x13));  // some 40 kB of lines, beyond any write buffer
    day.dayFileName = day.totalFileName = "full";
    const DayJobResult result = Run(day, "/dev");
    ASSERT_TRUE(result.opened);
    ASSERT_EQ(result.written.size(), 400u);
    EXPECT_FALSE(result.written.back());
    EXPECT_FALSE(result.closed);
}

}  // namespace
