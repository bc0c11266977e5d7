// The month file and the month-totals file written by a read job: the circuits layout of both
// lines from one record, the files of a device without Series7, the Begin and End texts, and
// the failures a writer must report. Records are built byte by byte here from chosen values;
// the expected files are written out in full.

#include <gtest/gtest.h>

#include <algorithm>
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

// One month circuit block of 62 bytes with edge values of every kind, and its text.
void PutMonthBlock(RecordBytes& record, int at) {
    // Each 16-bit time field is minutes shown as hours with three decimals. So 65535 gives
    // 1092,250, 90 gives 1,500, 6 gives 0,100 and 1440 gives 24,000, while the bytes 0xFF and 3
    // come out as the plain numbers 255 and 3.
    record.Le16(at + 0, 65535)
        .Le16(at + 2, 0)
        .Le16(at + 4, 90)
        .Le16(at + 6, 6)
        .Le16(at + 8, 12)
        .Le16(at + 10, 1440)
        .Bytes(at + 12, {0xFF, 3})  // ERRORCODE, MODES
        .Fill(at + 54, 8, 0xEE);  // not written
    // The circuit values sit between the ERRORCODE/MODES pair and the eight 0xEE bytes at 54;
    // kCircuitValuesText is their expected text.
    PutCircuitValues(record, at + 14);
}
// The eight 0xEE filler bytes leave no trace in this text.
const std::string kMonthBlockText = "1092,250 0,000 1,500 0,100 0,200 24,000 255 3 " + kCircuitValuesText;

// One totals circuit block of 60 bytes, and its text.
void PutTotalsBlock(RecordBytes& record, int at) {
    // The 32-bit field is written as an unsigned integer, and the seven doubles follow in 8-byte
    // steps from offset 4, filling the block's 60 bytes.
    record.Le32(at, 123456);
    const double values[] = {2.5, 12345678901.0, -0.0004, 1000000.125, 0.1, 7.0, 0.0625};
    for (int i = 0; i < 7; ++i) record.F64(at + 4 + 8 * i, values[i]);
}
// Large values switch to exponent form, so 12345678901.0 gives 1,23456789E+010. The rest take
// three decimals: -0.0004 gives 0,000 with no sign, and 0.0625 gives 0,063.
const std::string kTotalsBlockText = "123456 2,500 1,23456789E+010 0,000 1000000,125 0,100 7,000 0,063 ";

// December 2026, hour 5, in the Series7 order (day, month, year, hour).
RecordBytes MonthRecord(int circuits, std::initializer_list<std::uint8_t> stamp = {0x13, 0x12, 0x26, 0x05}) {
    RecordBytes record;
    // THV is a signed little-endian 16-bit value in hundredths: 0xFF6A is -150, written -1,50.
    record.Bytes(0, stamp)
        .Le16(4, 1440)              // TWORK: 24 hours
        .Bytes(6, {0x6A, 0xFF});    // THV: -150 hundredths
    for (int n = 0; n < circuits; ++n) PutMonthBlock(record, 8 + 62 * n);
    // For one circuit the totals part starts at byte 70 with a 4-byte TWORK, written 4294967295,
    // then 60-byte blocks from 74. Three circuits make 8 + 186 + 4 + 180 = 378 bytes.
    const int totals = 8 + 62 * circuits;
    record.Le32(totals, 0xFFFFFFFF);
    for (int n = 0; n < circuits; ++n) PutTotalsBlock(record, totals + 4 + 60 * n);
    return record;
}

// In these month columns, circuit n counting from zero numbers its V, M, T and P columns 3n+1 to
// 3n+3.
const char* const kMonthNames[] = {
    "TNORM1 TMIN1 TMAX1 TDELTAT1 TSUHOST1 TAVARIA1 ERRORCODE1 MODES1 V1 V2 V3 M1 M2 M3 T1 T2 T3 P1 P2 P3 Q1 ",
    "TNORM2 TMIN2 TMAX2 TDELTAT2 TSUHOST2 TAVARIA2 ERRORCODE2 MODES2 V4 V5 V6 M4 M5 M6 T4 T5 T6 P4 P5 P6 Q2 ",
    "TNORM3 TMIN3 TMAX3 TDELTAT3 TSUHOST3 TAVARIA3 ERRORCODE3 MODES3 V7 V8 V9 M7 M8 M9 T7 T8 T9 P7 P8 P9 Q3 ",
};
// The totals columns keep only TNORM, the V and M triples and Q of each circuit's month columns.
const char* const kTotalsNames[] = {
    "TNORM1 V1 V2 V3 M1 M2 M3 Q1 ",
    "TNORM2 V4 V5 V6 M4 M5 M6 Q2 ",
    "TNORM3 V7 V8 V9 M7 M8 M9 Q3 ",
};

// ---- running the writer on a job's own thread ----

struct MonthRun {
    bool created = false;
    // Holds WriteMonthRecord's result for each record in order, and stays empty when creation
    // failed.
    std::vector<bool> written;
    // Each holds the result of Close on that file, and stays false when the file was never opened.
    bool monthClosed = false, totalsClosed = false;
    std::string beginText, endText;
};

class MonthFileTest : public testing::Test {
protected:
    // Every expected text uses ',' as the decimal separator; TearDown puts '.' back for the tests
    // that follow.
    void SetUp() override {
        platform::SetDecimalSeparator(',');
    }
    void TearDown() override {
        platform::SetDecimalSeparator('.');
    }

    // Creates both files with the first record and writes every record, as the read sequence
    // does, then closes what was opened.
    MonthRun WriteMonths(const std::function<void(Job&)>& setFlags, const std::vector<RecordBytes>& records) {
        MonthRun run;
        // The lambda runs on a job's thread, and run is read only after RunJob returns, which
        // asserts that the job ended.
        RunJob([&](Job& job) {
            setFlags(job);
            job.DeviceNumber = "7";
            job.ConfigLine = "CFG\n";
            job.MonthFileName = "7_Months.ARH";
            job.MonthTotalFileName = "7_TotalMonth.ARH";
            // CreateMonthFiles is called with the first record already in RecvData, so records
            // must not be empty. That same record is then written first by the loop.
            std::copy(records.front().Data().begin(), records.front().Data().end(), job.RecvData);
            run.created = job.CreateMonthFiles();
            if (run.created) {
                for (const RecordBytes& record : records) {
                    std::copy(record.Data().begin(), record.Data().end(), job.RecvData);
                    run.written.push_back(job.WriteMonthRecord());
                }
            }
            // Closing inside the job lets the Close results, which report failed writes, be
            // checked.
            if (job.MainFile) run.monthClosed = job.MainFile->Close();
            if (job.TotalsFile) run.totalsClosed = job.TotalsFile->Close();
            run.beginText = job.MonthBeginText;
            run.endText = job.MonthEndText;
        });
        return run;
    }

    // The assertion fails the test when the job never ends.
    void RunJob(const ReadJobBody& body) { ASSERT_TRUE(RunInJob(nullptr, folder_, body)) << "the job never ended"; }

    // Returns the raw bytes, so CRLF line ends are compared exactly.
    std::string FileBytes(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder temp_;
    // temp_ is declared first, so it is already constructed when its Path is taken here.
    const std::filesystem::path folder_ = temp_.Path();
    RecordingUiBridge ui_;
};

// These flags make the job write Series7 lines for the given number of circuits.
void SetSeries7(Job& job, int circuits) {
    job.HasIdentWord2 = true;
    job.Series7 = true;
    job.MonthArchive = true;
    job.Circuits7 = circuits;
}

TEST_F(MonthFileTest, OneRecordGivesAMonthLineAndATotalsLine) {
    const RecordBytes newest = MonthRecord(1);
    // The older record, from 1 November 2026 at hour 0, shows that each record adds one line to
    // both files and the header is not repeated.
    const RecordBytes older = MonthRecord(1, {0x01, 0x11, 0x26, 0x00});
    const MonthRun run = WriteMonths([](Job& job) { SetSeries7(job, 1); }, {newest, older});
    ASSERT_TRUE(run.created);
    EXPECT_EQ(run.written, std::vector<bool>({true, true}));
    EXPECT_TRUE(run.monthClosed);
    EXPECT_TRUE(run.totalsClosed);
    // The header is the device number, then the configuration line with its newline turned into
    // CRLF, then AM or AT, then the column line; THV appears only in the month file.
    EXPECT_EQ(FileBytes("7_Months.ARH"),
              "7\r\nCFG\r\nAM\r\n"
              "DATE HOUR TWORK THV " + std::string(kMonthNames[0]) + "\r\n"
              "13-12-2026  5 24,000 -1,50 " + kMonthBlockText + "\r\n"
              "01-11-2026  0 24,000 -1,50 " + kMonthBlockText + "\r\n");
    EXPECT_EQ(FileBytes("7_TotalMonth.ARH"),
              "7\r\nCFG\r\nAT\r\n"
              "DATE HOUR TWORK " + std::string(kTotalsNames[0]) + "\r\n"
              "13-12-2026  5 4294967295 " + kTotalsBlockText + "\r\n"
              "01-11-2026  0 4294967295 " + kTotalsBlockText + "\r\n");
    // The end text comes from the first, newest record, and the begin text from the last one.
    EXPECT_EQ(run.endText, "13-12-2026  5");
    EXPECT_EQ(run.beginText, "01-11-2026  0");
}

TEST_F(MonthFileTest, TheColumnLinesNameTheCircuitsTheLinesHold) {
    // Zero circuits still give the DATE, HOUR and TWORK columns; three circuits repeat the same
    // block texts under columns 1 to 3.
    for (int circuits : {0, 3}) {
        const MonthRun run = WriteMonths([&](Job& job) { SetSeries7(job, circuits); }, {MonthRecord(circuits)});
        ASSERT_TRUE(run.created);
        std::string monthColumns = "DATE HOUR TWORK THV ", monthLine = "13-12-2026  5 24,000 -1,50 ";
        std::string totalsColumns = "DATE HOUR TWORK ", totalsLine = "13-12-2026  5 4294967295 ";
        for (int n = 0; n < circuits; ++n) {
            monthColumns += kMonthNames[n];
            monthLine += kMonthBlockText;
            totalsColumns += kTotalsNames[n];
            totalsLine += kTotalsBlockText;
        }
        EXPECT_EQ(FileBytes("7_Months.ARH"), "7\r\nCFG\r\nAM\r\n" + monthColumns + "\r\n" + monthLine + "\r\n")
            << circuits << " circuits";
        EXPECT_EQ(FileBytes("7_TotalMonth.ARH"),
                  "7\r\nCFG\r\nAT\r\n" + totalsColumns + "\r\n" + totalsLine + "\r\n")
            << circuits << " circuits";
    }
}

TEST_F(MonthFileTest, ADeviceWithoutSeries7GetsBothFilesWithoutLinesAndItsTextsStillFollow) {
    const MonthRun run = WriteMonths([](Job& job) { job.HasIdentWord2 = true; },
                                     {MonthRecord(1), MonthRecord(1, {0x01, 0x11, 0x26, 0x00})});
    ASSERT_TRUE(run.created);
    EXPECT_EQ(run.written, std::vector<bool>({true, true}));
    // Each file keeps its header and gets one empty line in place of the columns, with no record
    // lines.
    EXPECT_EQ(FileBytes("7_Months.ARH"), "7\r\nCFG\r\nAM\r\n\r\n");
    EXPECT_EQ(FileBytes("7_TotalMonth.ARH"), "7\r\nCFG\r\nAT\r\n\r\n");
    // Read in the base order: day, month, hour, year.
    EXPECT_EQ(run.endText, "13-12-2005 26");
    // Read as day, month, hour, year, the byte 0x26 becomes hour 26 and 0x05 becomes the year
    // 2005.
    EXPECT_EQ(run.beginText, "01-11-2000 26");
}

TEST_F(MonthFileTest, ATotalsFileThatCannotBeCreatedFailsAndLeavesTheMonthFileOpen) {
    std::filesystem::create_directory(folder_ / "7_TotalMonth.ARH");  // the name is taken by a folder
    // Each value starts opposite to the expected one, so the job must set each of them.
    bool created = true, monthFileOpen = false, totalsFileOpen = true;
    RunJob([&](Job& job) {
        SetSeries7(job, 1);
        job.DeviceNumber = "7";
        job.MonthFileName = "7_Months.ARH";
        job.MonthTotalFileName = "7_TotalMonth.ARH";
        const RecordBytes record = MonthRecord(1);
        std::copy(record.Data().begin(), record.Data().end(), job.RecvData);
        created = job.CreateMonthFiles();
        monthFileOpen = job.MainFile != nullptr;
        totalsFileOpen = job.TotalsFile != nullptr;
    });  // the job's end closes the month file
    EXPECT_FALSE(created);
    EXPECT_TRUE(monthFileOpen);
    EXPECT_FALSE(totalsFileOpen);
    // No ConfigLine is set in this test, so the header lacks it, and only the header and the
    // column line are written.
    EXPECT_EQ(FileBytes("7_Months.ARH"), "7\r\nAM\r\nDATE HOUR TWORK THV " + std::string(kMonthNames[0]) + "\r\n");
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The one message says that a file with this name cannot be created.
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем 7_TotalMonth.ARH !");
}

TEST_F(MonthFileTest, AFullDiskMakesTheWriterAndTheClosesFail) {
    // Sixty three-circuit records give far more text than the 2000-byte limit allows.
    const std::vector<RecordBytes> records(60, MonthRecord(3));
    MonthRun run;
    {
        // The limit holds only inside this scope, so reading the files afterwards is not limited.
        FileSizeLimit limit(2000);
        run = WriteMonths([](Job& job) { SetSeries7(job, 3); }, records);
    }
    ASSERT_TRUE(run.created);
    const auto firstFailure = std::find(run.written.begin(), run.written.end(), false);
    ASSERT_NE(firstFailure, run.written.end()) << "25 KB of lines went into files of at most 2000 bytes";
    // From the first failed write on, every later write must fail as well.
    EXPECT_TRUE(std::all_of(firstFailure, run.written.end(), [](bool ok) { return !ok; }));
    EXPECT_FALSE(run.monthClosed);
    EXPECT_FALSE(run.totalsClosed);
}

}  // namespace
