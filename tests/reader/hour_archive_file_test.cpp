// The hour file written by a read job: every record layout, the flag-dependent columns of the
// base layout, the Begin and End texts, and the failures a writer must report. Records are
// built byte by byte here from chosen values; the expected files are written out in full.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/decimal_separator.h"
#include "reader/lorvenixive_data.h"
#include "reader/read_job_body.h"
#include "support/file_size_limit.h"
#include "support/recording_ui_bridge.h"
#include "tests/reader/day_files_fixture.h"

namespace {

using Job = LorvenixiveDataClass;
using dayfiles_test::kCircuitValuesText;
using dayfiles_test::PutCircuitValues;
using dayfiles_test::RecordBytes;

// 13-12-2026, hour 5, in the base order (day, month, hour, year) and in the Series7 order.
RecordBytes BaseStamped() { return RecordBytes().Bytes(0, {0x13, 0x12, 0x05, 0x26}); }
// The same date and hour bytes in Series7 order: year third, hour fourth. Reading bytes 13 12 05
// 26 this way gives the text "13-12-2005 26".
RecordBytes Series7Stamped() { return RecordBytes().Bytes(0, {0x13, 0x12, 0x26, 0x05}); }

// ---- running the writer on a job's own thread ----

struct HourRun {
    // Holds the result of CreateHourFile. When that result is false, the other fields keep their
    // defaults: written stays empty and closed stays false.
    bool created = false;
    // Holds one WriteHourRecord result per record, in the order the records were given. This
    // includes the first record, which is also used for creation.
    std::vector<bool> written;
    bool closed = false;
    // Read from the job only after Close, so they show the texts as the whole sequence of writes
    // left them.
    std::string beginText, endText;
};

// Each test writes into its own temporary folder. The comma separator set here is why every
// expected float text reads like "0,400".
class HourFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Float texts in the expected files use a comma. Without this call, "1,000" would not
        // match.
        platform::SetDecimalSeparator(',');
    }
    void TearDown() override {
        // Puts the point separator back so the comma set above does not carry over past this test.
        platform::SetDecimalSeparator('.');
    }

    // Creates the hour file with the first record and writes every record, as the read
    // sequence does, then closes the file.
    HourRun WriteHours(const std::function<void(Job&)>& setFlags, const std::vector<RecordBytes>& records,
                       const std::string& fileName = "7_Hours.ARH") {
        // Every field is filled on the job's thread and read only after RunJob has waited for the
        // job to end and free itself.
        HourRun run;
        RunJob([&](Job& job) {
            setFlags(job);
            job.DeviceNumber = "7";
            job.ConfigLine = "CFG\n";
            job.HourFileName = fileName;
            // The first record must already be in RecvData before CreateHourFile. Creation takes
            // the End text from it, the newest record.
            std::copy(records.front().Data().begin(), records.front().Data().end(), job.RecvData);
            run.created = job.CreateHourFile();
            // A failed creation writes nothing and leaves the file unclosed, so written stays
            // empty and closed stays false.
            if (!run.created) return;
            for (const RecordBytes& record : records) {
                std::copy(record.Data().begin(), record.Data().end(), job.RecvData);
                // The first record is written here as a line too. Creation alone writes only the
                // header.
                run.written.push_back(job.WriteHourRecord());
            }
            run.closed = job.MainFile->Close();
            run.beginText = job.HourBeginText;
            run.endText = job.HourEndText;
        });
        return run;
    }

    // The job gets no port, only the test folder. An assertion failure here returns from RunJob
    // only, so the calling test still goes on to check whatever the run recorded.
    void RunJob(const ReadJobBody& body) { ASSERT_TRUE(RunInJob(nullptr, folder_, body)) << "the job never ended"; }

    // Reads in binary so the "\r\n" line ends arrive exactly as written. A missing file gives an
    // empty string.
    std::string FileBytes(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The device number, the config line with its "\n" ending written as "\r\n", the AH marker,
    // then the column line. For example, Header("DATE HOUR") is "7\r\nCFG\r\nAH\r\nDATE HOUR\r\n".
    static std::string Header(const std::string& columnLine) { return "7\r\nCFG\r\nAH\r\n" + columnLine + "\r\n"; }

    // Declared before folder_ because members are built in declaration order, and folder_ is taken
    // from temp_.Path().
    TempFolder temp_;
    const std::filesystem::path folder_ = temp_.Path();
    // Collects the messages the job sends to the UI. The failure tests read them back through
    // Messages().
    RecordingUiBridge ui_;
};

// ---- Series7: one block of 48 bytes per circuit ----

// One circuit's block with edge values of every kind, and the text the line gives for it.
void PutCircuitBlock(RecordBytes& record, int at) {
    // Each minute count divided by 60 gives the hours text with three decimals. For example, 255
    // gives 4,250 and 90 gives 1,500. 0xFF shows as the code 255.
    record.Bytes(at, {0, 255, 30, 90, 6, 12, 0xFF, 3});  // six minute counts, ERRORCODE, MODES
    // The circuit's values start after the block's eight single bytes.
    PutCircuitValues(record, at + 8);
}
// Each group ends with a blank, so the groups join without a separator.
const std::string kCircuitText = "0,000 4,250 0,500 1,500 0,100 0,200 255 3 " + kCircuitValuesText;

RecordBytes Series7Record(int circuits) {
    RecordBytes record = Series7Stamped();
    // TWORK 60 minutes shows as 1,000. The little-endian pair 6A FF is the signed value -150,
    // which shows as -1,50.
    record.Bytes(4, {60, 0x6A, 0xFF});  // TWORK 60 minutes, THV -150 hundredths
    // Circuit blocks follow the TWORK and THV bytes at offset 7, one every 48 bytes: 7, 55, 103,
    // 151.
    for (int n = 0; n < circuits; ++n) PutCircuitBlock(record, 7 + 48 * n);
    return record;
}

// Group n numbers its V, M, T and P columns 3n+1 to 3n+3 and its Q column n+1. Each group ends
// with a blank, like the line texts.
const char* const kCircuitNames[] = {
    "TNORM1 TMIN1 TMAX1 TDELTAT1 TSUHOST1 TAVARIA1 ERRORCODE1 MODES1 V1 V2 V3 M1 M2 M3 T1 T2 T3 P1 P2 P3 Q1 ",
    "TNORM2 TMIN2 TMAX2 TDELTAT2 TSUHOST2 TAVARIA2 ERRORCODE2 MODES2 V4 V5 V6 M4 M5 M6 T4 T5 T6 P4 P5 P6 Q2 ",
    "TNORM3 TMIN3 TMAX3 TDELTAT3 TSUHOST3 TAVARIA3 ERRORCODE3 MODES3 V7 V8 V9 M7 M8 M9 T7 T8 T9 P7 P8 P9 Q3 ",
    "TNORM4 TMIN4 TMAX4 TDELTAT4 TSUHOST4 TAVARIA4 ERRORCODE4 MODES4 V10 V11 V12 M10 M11 M12 T10 T11 T12 P10 "
    "P11 P12 Q4 ",
};

// Each count rewrites the same file and compares the whole file. The circuit count comes only from
// Circuits7, not from the record.
TEST_F(HourFileTest, Series7LinesHoldEveryCircuitAndTheColumnLineNamesThem) {
    // The column line names exactly the circuits the lines hold: none for a device without
    // circuits, and a fourth group for a fourth circuit.
    for (int circuits : {0, 1, 3, 4}) {
        const HourRun run = WriteHours(
            [&](Job& job) {
                job.Series7 = true;
                job.HasIdentWord2 = true;
                job.Circuits7 = circuits;
            },
            {Series7Record(circuits)});
        ASSERT_TRUE(run.created);
        EXPECT_TRUE(run.closed);
        std::string columns = "DATE HOUR TWORK THV ";
        // The hour is right-aligned in two places, hence the two blanks in "26  5". The blank
        // before it separates it from the date.
        std::string line = "13-12-2026  5 1,000 -1,50 ";
        for (int n = 0; n < circuits; ++n) {
            columns += kCircuitNames[n];
            line += kCircuitText;
        }
        EXPECT_EQ(FileBytes("7_Hours.ARH"), Header(columns) + line + "\r\n") << circuits << " circuits";
    }
}

// ---- register layout: minutes in the stamp, ten device floats, its own file ----

TEST_F(HourFileTest, RegisterLinesCarryMinutesWhileTheBeginAndEndTextsDoNot) {
    RecordBytes newest;
    // Byte 4 is the minute, 0x42, which shows as ":42". Register records have no six-minute-count
    // head.
    newest.Bytes(0, {0x13, 0x12, 0x05, 0x26, 0x42})
        .Bytes(5, {0x00, 0x12, 0x34, 0x56})  // exponent byte 0: zero, whatever follows
        .DeviceFloats(9, {21.5f, -3.25f, 4, 5, 6, 0.75f, 1.5f, 2.5f, 1e-7f});
    RecordBytes older = newest;
    older.Bytes(0, {0x12, 0x12, 0x17, 0x26, 0x05});

    const HourRun run = WriteHours(
        [](Job& job) {
            job.RegMode = true;
            job.ThreeSystemLayout = true;
            job.HasIdentWord2 = true;
        },
        {newest, older}, "7_Hours.REG");
    ASSERT_TRUE(run.created);
    // Every register line ends with a blank after its last value, even though the column line has
    // no trailing blank.
    EXPECT_EQ(run.written, std::vector<bool>({true, true}));
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(FileBytes("7_Hours.REG"), Header("DATE TIME T1 T2 T3 T4 T5 T6 P1 P2 P3 P4") +
                                            "13-12-2026 05:42 0 21,5 -3,25 4 5 6 0,75 1,5 2,5 1E-07 \r\n"
                                            "12-12-2026 17:05 0 21,5 -3,25 4 5 6 0,75 1,5 2,5 1E-07 \r\n");
    EXPECT_EQ(run.endText, "13-12-2026  5");  // the newest record, set on creation
    // The Begin text ends as the last written record, the older one. Both texts carry only the
    // hour, not the minutes.
    EXPECT_EQ(run.beginText, "12-12-2026 17");
}

// The register lines win over Series7, and the column line follows the lines it heads; the
// Begin and End texts keep the Series7 order.
TEST_F(HourFileTest, ARegisterDeviceWithSeries7GetsTheRegisterColumnLine) {
    RecordBytes record;
    // Ten floats from offset 5, with no zero float first.
    record.Bytes(0, {0x13, 0x12, 0x05, 0x26, 0x42}).DeviceFloats(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const HourRun run = WriteHours(
        [](Job& job) {
            job.RegMode = job.ThreeSystemLayout = job.Series7 = true;
            job.Circuits7 = 1;
        },
        {record}, "7_Hours.REG");
    ASSERT_TRUE(run.created);
    EXPECT_EQ(FileBytes("7_Hours.REG"),
              Header("DATE TIME T1 T2 T3 T4 T5 T6 P1 P2 P3 P4") + "13-12-2026 05:42 1 2 3 4 5 6 7 8 9 10 \r\n");
    // Byte 2 (05) is taken as the year and byte 3 (26) as the hour, as in the Series7 stamp.
    EXPECT_EQ(run.endText, "13-12-2005 26");
}

TEST_F(HourFileTest, TheFirstRecordSetsBothTexts) {
    // With a single record, the creation step and the only write both use the same stamp.
    const HourRun run = WriteHours([](Job& job) { job.Series7 = true; }, {Series7Record(0)});
    EXPECT_EQ(run.beginText, "13-12-2026  5");
    EXPECT_EQ(run.endText, "13-12-2026  5");
}

// ---- three-system layouts: 19, 22 or 40 device floats from offset 19 ----

TEST_F(HourFileTest, ThreeSystemVariantsWriteTheFloatsThenTheHead) {
    struct Case {
        bool seriesU, w2Bit4;
        int floats;
        const char* columns;
        const char* floatTexts;
    };
    const Case cases[] = {
        {false, false, 19,
         "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 P1 P2 P3 P4 TNORM TNORM2 TNORM3 TMIN TMIN2 "
         "TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE ERRORCODE2 ERRORCODE3",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 "},
        {true, true, 22,
         "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6 TNORM TNORM2 TNORM3 TMIN "
         "TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE ERRORCODE2 ERRORCODE3",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 "},
        {true, false, 40,
         "DATE HOUR Q1 Q2 Q3 Q11 Q21 Q31 Q12 Q22 Q32 M1 M2 M3 M4 M5 M6 M11 M21 M31 M41 M51 M61 M12 M22 M32 M42 "
         "M52 M62 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6 TNORM TNORM2 TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 "
         "TDELTAT TDELTAT2 TDELTAT3 ERRORCODE ERRORCODE2 ERRORCODE3",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 "
         "38 39 40 "},
    };
    for (const Case& c : cases) {
        RecordBytes record = BaseStamped();
        // Offsets 4 to 18 form the head. 6*18 = 108 still fits in a byte.
        for (int k = 4; k < 19; ++k) record.Bytes(k, {std::uint8_t(6 * k)});  // offset k: 6k
        // Forty-five floats cover the largest variant. Each layout reads only its own count, so
        // float i shows as i+1.
        for (int i = 0; i < 45; ++i) record.DeviceFloat(19 + 4 * i, float(i + 1));
        const HourRun run = WriteHours(
            [&](Job& job) {
                job.ThreeSystemLayout = true;
                job.HasIdentWord2 = true;
                job.SeriesU = c.seriesU;
                job.W2Bit4 = c.w2Bit4;
            },
            {record});
        ASSERT_TRUE(run.created);
        // The head text shows offsets 4-6 as TNORM1-3 (24/60 = 0,400 and so on), then offsets
        // 10-18 as TMIN, TMAX and TDELTAT (60/60 = 1,000 up to 108/60 = 1,800), then offsets 7-9
        // as the error codes 42, 48, 54.
        EXPECT_EQ(FileBytes("7_Hours.ARH"),
                  Header(c.columns) + "13-12-2026  5 " + c.floatTexts +
                      "0,400 0,500 0,600 1,000 1,100 1,200 1,300 1,400 1,500 1,600 1,700 1,800 42 48 54 \r\n")
            << c.floats << " floats";
    }
}

// ---- volume layout ----

TEST_F(HourFileTest, VolumeLinesEndWithAnotherBlankForDevicesWithTheExtraGroup) {
    RecordBytes record = BaseStamped();
    // Offset 4 holds 60 minutes (TNORM 1,000) and offset 5 the error code 7. The four volume
    // floats start at offset 7.
    record.Bytes(4, {60, 7, 0xEE}).DeviceFloats(7, {1.5f, 2.5f, 3.5f, 4.5f});
    const std::string columns = "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE ";
    const std::string line = "13-12-2026  5 1,5 2,5 3,5 4,5 1,000 7 ";

    const HourRun plain = WriteHours([](Job& job) { job.VolumeOnlyLayout = true; }, {record});
    ASSERT_TRUE(plain.created);
    EXPECT_EQ(FileBytes("7_Hours.ARH"), Header(columns) + line + "\r\n");

    const HourRun withW1Bit14 = WriteHours(
        [](Job& job) {
            job.VolumeOnlyLayout = true;
            job.W1Bit14 = true;
        },
        {record});
    ASSERT_TRUE(withW1Bit14.created);
    // With W1Bit14 the column line stays the same, but each line gets one more blank before its
    // end.
    EXPECT_EQ(FileBytes("7_Hours.ARH"), Header(columns) + line + " \r\n");
}

// ---- base layout: the head and float area follow the flags ----

// Head byte k holds 6k (as minutes k/10 hours, as a code 6k); device float i (0 upwards) holds
// 10(i+1) + 0.5, so each text shows where in the record its value came from.
RecordBytes BaseRecord(int floatStart) {
    RecordBytes record = BaseStamped();
    // Only offsets 4 up to floatStart are filled, so the head size follows each case's float
    // start.
    for (int k = 4; k < floatStart; ++k) record.Bytes(k, {std::uint8_t(6 * k)});
    // Sixteen floats reach past the widest case, which reads up to float 11.
    for (int i = 0; i < 16; ++i) record.DeviceFloat(floatStart + 4 * i, 10.0f * float(i + 1) + 0.5f);
    return record;
}

TEST_F(HourFileTest, BaseLayoutColumnsFollowTheRecordForEveryFlagSet) {
    struct Case {
        const char* device;
        void (*setFlags)(Job&);
        // The first float offset. Head bytes 4 up to it hold the minute counts and codes.
        int floatStart;
        const char* extraColumns;  // after "... TDELTAT ERRORCODE "
        const char* line;
    };
    // The head always gives TNORM from offset 4, ERRORCODE from 5, TMIN from 6, TMAX from 7 and
    // TDELTAT from 8. For example, 24/60 gives 0,400 and 30 shows as a code. The extra group's
    // floats sit between the base floats in the record but are written after ERRORCODE. For
    // example, in the JW case, M3 and M4 are floats 3 and 4 (40,5 and 50,5), and TNORM2 is head
    // byte 9 (54/60 = 0,900).
    const Case cases[] = {
        {"no flag: no extra group, no blank after ERRORCODE", [](Job&) {}, 9, "",
         "13-12-2026  5 10,5 20,5 30,5 40,5 50,5 60,5 70,5 0,400 0,600 0,700 0,800 30"},
        {"W1Bit13 alone reads and names no extra value", [](Job& j) { j.W1Bit13 = true; }, 9, "",
         "13-12-2026  5 10,5 20,5 30,5 40,5 50,5 60,5 70,5 0,400 0,600 0,700 0,800 30"},
        {"JW with M4",
         [](Job& j) {
             j.HasIdentWord2 = true;
             j.W1Mode = 2;
         },
         10, "M3 M4 TNORM2 ",
         "13-12-2026  5 10,5 20,5 30,5 60,5 70,5 80,5 90,5 0,400 0,600 0,700 0,800 30 40,5 50,5 0,900 "},
        {"F with TopByteIs34",
         [](Job& j) {
             j.HasIdentWord2 = true;
             j.SeriesF = true;
             j.TopByteIs34 = true;
         },
         14, "M3 M4 T3 TNORM2 TSUHOST TAVARIA TNKP MODES ",
         "13-12-2026  5 10,5 20,5 30,5 60,5 70,5 90,5 100,5 0,400 0,600 0,700 0,800 30 40,5 50,5 80,5 0,900 "
         "1,000 1,100 1,200 78 "},
        {"G5: Q2 after Q1, T3 and T4, TNORM2 at 15 and TNORM3 at 9",
         [](Job& j) {
             j.HasIdentWord2 = true;
             j.SeriesF = j.SeriesF5 = j.SeriesG5 = true;
         },
         18, "Q2 M3 M4 T3 T4 TNORM2 TSUHOST TAVARIA TNKP MODES TNORM3 ERRORCODE2 TAVARIA2 TDELTAT2 ",
         "13-12-2026  5 10,5 30,5 40,5 70,5 80,5 110,5 120,5 0,400 0,600 0,700 0,800 30 20,5 50,5 60,5 90,5 "
         "100,5 1,500 1,000 1,100 1,200 78 0,900 84 1,600 1,700 "},
        {"W1Bit6 with W2Bit29 writes the Q pair twice",
         [](Job& j) {
             j.HasIdentWord2 = j.W1Bit6 = j.W2Bit29 = true;
         },
         10, "M3 M4 Q2 Q3 TNORM2 Q2 Q3 ",
         "13-12-2026  5 10,5 40,5 50,5 80,5 90,5 100,5 110,5 0,400 0,600 0,700 0,800 30 60,5 70,5 20,5 30,5 0,900 "
         "20,5 30,5 "},
        {"W1Bit14 with W1Bit13",
         [](Job& j) { j.W1Bit14 = j.W1Bit13 = true; },
         10, "M3 Q2 T3 T4 TNORM2 ",
         "13-12-2026  5 10,5 20,5 30,5 60,5 70,5 100,5 110,5 0,400 0,600 0,700 0,800 30 40,5 50,5 80,5 90,5 0,900 "},
        {"W1Bit15 with W1Bit14 and W1Bit13: the Q2 after Q1 leads the group",
         [](Job& j) { j.W1Bit15 = j.W1Bit14 = j.W1Bit13 = true; },
         10, "Q2 M3 Q2 T3 T4 TNORM2 ",
         "13-12-2026  5 10,5 30,5 40,5 70,5 80,5 110,5 120,5 0,400 0,600 0,700 0,800 30 20,5 50,5 60,5 90,5 "
         "100,5 0,900 "},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for each case, and every expectation compares the whole
        // file.
        const HourRun run = WriteHours(c.setFlags, {BaseRecord(c.floatStart)});
        ASSERT_TRUE(run.created) << c.device;
        EXPECT_EQ(FileBytes("7_Hours.ARH"),
                  Header(std::string("DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ERRORCODE ") +
                         c.extraColumns) +
                      c.line + "\r\n")
            << c.device;
    }
}

// ---- failures ----

TEST_F(HourFileTest, AFileThatCannotBeCreatedIsReportedAndLeftUnopened) {
    // A directory already holding the file's name makes the creation fail.
    std::filesystem::create_directory(folder_ / "7_Hours.ARH");  // the name is taken by a folder
    bool created = true;
    bool mainFileOpen = true;
    RunJob([&](Job& job) {
        job.DeviceNumber = "7";
        job.HourFileName = "7_Hours.ARH";
        const RecordBytes record = BaseStamped();
        std::copy(record.Data().begin(), record.Data().end(), job.RecvData);
        created = job.CreateHourFile();
        // Checks that a failed creation leaves no file object behind for later writes or a close.
        mainFileOpen = job.MainFile != nullptr;
    });
    EXPECT_FALSE(created);
    EXPECT_FALSE(mainFileOpen);
    const auto messages = ui_.Messages();
    // The failure is reported exactly once, as a single message naming the file.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем 7_Hours.ARH !");
}

TEST_F(HourFileTest, AFullDiskMakesTheWriterAndTheCloseFail) {
    // Two hundred identical no-flag lines of about 77 bytes each, far more than the 1000-byte cap.
    const std::vector<RecordBytes> records(200, BaseRecord(9));
    HourRun run;
    {
        // The cap applies only inside this scope, so checking the file size afterwards is not
        // limited by it.
        FileSizeLimit limit(1000);
        run = WriteHours([](Job&) {}, records);
    }
    ASSERT_TRUE(run.created);
    const auto firstFailure = std::find(run.written.begin(), run.written.end(), false);
    ASSERT_NE(firstFailure, run.written.end()) << "15 KB of lines went into a file of at most 1000 bytes";
    // Once a write has failed, every later write must fail as well; none may succeed after the
    // disk is full.
    EXPECT_TRUE(std::all_of(firstFailure, run.written.end(), [](bool ok) { return !ok; }));
    EXPECT_FALSE(run.closed);
    // Whatever reached the file stays within the cap; no write goes past it.
    EXPECT_LE(std::filesystem::file_size(folder_ / "7_Hours.ARH"), 1000u);
}

}  // namespace
