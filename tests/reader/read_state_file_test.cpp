/*
 * Checks the read-state file of a folder: a job saves seven CRLF-ended lines and loads them back.
 * The lines are the hour, day and journal marks in hexadecimal, the journal's year, the
 * configuration line, the month mark and a SAMESTAMP line of counts. ParseReadState is driven
 * straight from byte strings to pin down how damaged, short or oddly ended files are taken.
 * ReadStateText is fed a state to show that line positions survive a round trip. ReplaceFileWhole
 * must put a new file under the name rather than rewrite the old one, and must leave the old file
 * and no extra names behind when it fails.
 */
#include "reader/read_state_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "in_job.h"
#include "protocol/value_codings.h"
#include "support/file_size_limit.h"
#include "support/recording_ui_bridge.h"

namespace {

// Binary mode keeps each CRLF exactly as it lies on disk, so the expected texts can spell out
// every line end.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the next line runs.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ReadStateFileTest : public testing::Test {
protected:
    // What a job holds after loading the read-state file of the folder: its configuration line,
    // then the hour, day and journal marks, the journal's year, the month mark and the counts
    // of records read at the hour and journal marks.
    struct Loaded {
        // Starts away from anything a load can give (empty text, seven zeros), so a job that never
        // runs the lambda cannot pass as a load of nothing.
        std::string configLine = "x";
        std::vector<uint32_t> values{1};
    };
    Loaded LoadInJob() {
        Loaded loaded;
        EXPECT_TRUE(RunInJob(nullptr, folder.Path(), [&](LorvenixiveDataClass& job) {
            // The name must match the one the save tests write, or the load would find no file.
            job.OldDatesFileName = "12345_OldDates.DAT";
            job.LoadOldDates();
            loaded.configLine = job.ConfigLine;
            loaded.values = {job.HourMark, job.DayMark, job.JurnalMark, static_cast<uint32_t>(job.JurnalYear),
                             job.MonthMark, job.HourMarkCount, job.JurnalMarkCount};
        }));
        return loaded;
    }

    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_F(ReadStateFileTest, SavesTheSevenLinesAndLoadsThemBack) {
    // A day record of 12 June 2015, hour 10: its stamp bytes make the day mark.
    const uint8_t dayStamp[] = {0x12, 0x06, 0x10, 0x15};
    // Starts false so only a true from SaveOldDates passes.
    bool saved = false;
    ASSERT_TRUE(RunInJob(nullptr, folder.Path(), [&](LorvenixiveDataClass& job) {
        job.OldDatesFileName = "12345_OldDates.DAT";
        job.HourMark = 0xFFFFFFFF;
        // The stamp bytes 12 06 10 15 come back as 0x15100612, the file's second line, with the
        // first byte lowest.
        job.DayMark = LoadDeviceRaw(dayStamp, 4);
        job.JurnalMark = 0x30101503;
        job.JurnalYear = 0x14;
        // Holds a non-ASCII letter and a bare LF end: the file gets the letter as the single byte
        // 0xD4 and the end as CRLF, and loading turns both back.
        job.ConfigLine = "CFG SER:JW CS1:1 D1N:Ф D1D:50\n";
        job.MonthMark = 0;
        job.HourMarkCount = 0;
        job.JurnalMarkCount = 3;
        saved = job.SaveOldDates();
    }));
    EXPECT_TRUE(saved);
    // Marks are written in lowercase hexadecimal without padding, so zero is 0x0 and the year
    // 0x14; the two counts go last, on the SAMESTAMP line.
    EXPECT_EQ(FileBytes(folder.Path() / "12345_OldDates.DAT"),
              "0xffffffff\r\n"
              "0x15100612\r\n"
              "0x30101503\r\n"
              "0x14\r\n"
              "CFG SER:JW CS1:1 D1N:\xD4 D1D:50\r\n"
              "0x0\r\n"
              "SAMESTAMP H:0 J:3\r\n");

    const Loaded loaded = LoadInJob();
    EXPECT_EQ(loaded.configLine, "CFG SER:JW CS1:1 D1N:Ф D1D:50\n");
    EXPECT_EQ(loaded.values, (std::vector<uint32_t>{0xFFFFFFFF, 0x15100612, 0x30101503, 0x14, 0, 0, 3}));
}

TEST_F(ReadStateFileTest, NoFileLeavesEveryMarkAtZero) {
    const Loaded loaded = LoadInJob();
    EXPECT_EQ(loaded.configLine, "");
    // A missing file loads as all seven values zero and an empty configuration line.
    EXPECT_EQ(loaded.values, std::vector<uint32_t>(7, 0));
}

struct ParseCase {
    const char* name;
    std::string bytes;
    ReadState expected;
};

// Lets gtest name each case by its name instead of printing its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

ReadState State(uint32_t hour, uint32_t day, uint32_t journal, uint32_t year, std::string config, uint32_t month,
                uint32_t hourCount = 0, uint32_t journalCount = 0) {
    // The counts default to 0, which is how the parser reports counts it does not know.
    return {hour, day, journal, year, std::move(config), month, hourCount, journalCount};
}

// Ends in CRLF on disk; every case expects it back with a bare LF.
const std::string kConfig = "CFG SER:J CS1:1\r\n";

class ParsesReadStateFiles : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsesReadStateFiles, AsTheLoaderTakesThem) {
    const ReadState state = ParseReadState(GetParam().bytes);
    const ReadState& expected = GetParam().expected;
    EXPECT_EQ(state.hourMark, expected.hourMark);
    EXPECT_EQ(state.dayMark, expected.dayMark);
    EXPECT_EQ(state.jurnalMark, expected.jurnalMark);
    EXPECT_EQ(state.jurnalYear, expected.jurnalYear);
    EXPECT_EQ(state.configLine, expected.configLine);
    EXPECT_EQ(state.monthMark, expected.monthMark);
    EXPECT_EQ(state.hourMarkCount, expected.hourMarkCount);
    EXPECT_EQ(state.jurnalMarkCount, expected.jurnalMarkCount);
}

// In the damaged-marks case each bad line reads as 0 yet is used up to its end: letters, nine hex
// digits that pass 32 bits, a bare 0x, and seventeen digits even though their value is 1. The
// configuration still lands on line five. An overlong configuration line is likewise skipped to
// its end, so line six stays the month.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsesReadStateFiles,
    testing::Values(
        ParseCase{"no journal and no month read yet, configuration reused",
                  "0x15101012\r\n0x15100612\r\n0x0\r\n0x0\r\n" + kConfig + "0x0\r\n",
                  State(0x15101012, 0x15100612, 0, 0, "CFG SER:J CS1:1\n", 0)},
        ParseCase{"an empty day line leaves the day mark 0",
                  "0x1\r\n\r\n0x3\r\n0x4\r\n" + kConfig + "0x6\r\n", State(1, 0, 3, 4, "CFG SER:J CS1:1\n", 6)},
        ParseCase{"a file of five lines has no month mark", "0x1\r\n0x2\r\n0x3\r\n0x4\r\n" + kConfig,
                  State(1, 2, 3, 4, "CFG SER:J CS1:1\n", 0)},
        ParseCase{"damaged mark lines are read in full again and shift nothing",
                  "zz\r\n0x123456789\r\n0x\r\n0x00000000000000001\r\n" + kConfig + "0x6\r\n",
                  State(0, 0, 0, 0, "CFG SER:J CS1:1\n", 6)},
        ParseCase{"hexadecimal with or without 0x, any case, blanks before",
                  "1a\r\n0XFF\r\n  0x10\r\n0x14 \r\n" + kConfig + "0xAbC\r\n",
                  State(0x1A, 0xFF, 0x10, 0x14, "CFG SER:J CS1:1\n", 0xABC)},
        ParseCase{"line ends of a bare LF", "0x1\n0x2\n0x3\n0x4\nCFG SER:L\n0x6\n", State(1, 2, 3, 4, "CFG SER:L\n", 6)},
        ParseCase{"a configuration line cut off without its line end is not taken",
                  "0x1\r\n0x2\r\n0x3\r\n0x4\r\nCFG SER:J CS", State(1, 2, 3, 4, "", 0)},
        ParseCase{"an overlong configuration line is not taken and the month line stays in place",
                  "0x1\r\n0x2\r\n0x3\r\n0x4\r\nCFG " + std::string(1100, 'A') + "\r\n0x6\r\n",
                  State(1, 2, 3, 4, "", 6)},
        ParseCase{"a lone CR stays in the configuration line",
                  "0x1\r\n0x2\r\n0x3\r\n0x4\r\nCFG A\rB\r\n0x6\r\n", State(1, 2, 3, 4, "CFG A\rB\n", 6)},
        ParseCase{"the counts line", "0x1\r\n0x2\r\n0x3\r\n0x4\r\n" + kConfig + "0x6\r\nSAMESTAMP H:2 J:17\r\n",
                  State(1, 2, 3, 4, "CFG SER:J CS1:1\n", 6, 2, 17)},
        ParseCase{"a damaged counts line counts as not known",
                  "0x1\r\n0x2\r\n0x3\r\n0x4\r\n" + kConfig + "0x6\r\nSAMESTAMP H:2 J:x\r\n",
                  State(1, 2, 3, 4, "CFG SER:J CS1:1\n", 6)},
        ParseCase{"the configuration line comes back in the program's text",
                  "0x1\r\n0x2\r\n0x3\r\n0x4\r\nCFG D1N:\xCF\xD0\xDD\xCC\r\n0x6\r\n",
                  State(1, 2, 3, 4, "CFG D1N:ПРЭМ\n", 6)}));

TEST(ReadStateText, KeepsTheLinesInPlaceWhenTheConfigurationLineLacksItsEnd) {
    // For an empty and an LF-less configuration, saving must add the line end, or the month and
    // counts would shift up a line on loading.
    for (const std::string config : {"", "CFG SER:J"}) {
        const ReadState saved = State(1, 2, 3, 4, config, 6, 1, 2);
        const ReadState loaded = ParseReadState(ReadStateText(saved));
        EXPECT_EQ(loaded.configLine, config + "\n");
        EXPECT_EQ(loaded.monthMark, 6u);
        EXPECT_EQ(loaded.jurnalMarkCount, 2u);
    }
}

TEST_F(ReadStateFileTest, ReplacesTheFileWithANewOneInsteadOfRewritingIt) {
    const std::filesystem::path path = folder.Path() / "1_OldDates.DAT";
    WriteBytes(path, "old marks\r\n");
    // A reader that opened the old file keeps seeing it whole while the new one is written.
    const int oldFile = open(path.c_str(), O_RDONLY);
    ASSERT_GE(oldFile, 0);
    ASSERT_TRUE(ReplaceFileWhole(path, "new marks\r\n"));
    char seen[32] = {};
    EXPECT_EQ(pread(oldFile, seen, sizeof seen - 1, 0), 11);
    EXPECT_STREQ(seen, "old marks\r\n");
    close(oldFile);
    EXPECT_EQ(FileBytes(path), "new marks\r\n");
    // Only the one name remains, so no temporary file is left beside it.
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"1_OldDates.DAT"});
}

TEST_F(ReadStateFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::filesystem::path path = folder.Path() / "1_OldDates.DAT";
    const std::string old = "0x1\r\n0x2\r\n0x3\r\n0x4\r\nCFG SER:J\r\n0x6\r\n";
    const std::string longer = old + std::string(4096, 'x');
    {
        WriteBytes(path, old);
        // The limit holds only inside these braces, so the checks below read the file without it;
        // a text over 4096 bytes cannot fit in 64.
        const FileSizeLimit disk(64);  // the new file does not fit
        EXPECT_FALSE(ReplaceFileWhole(path, longer));
    }
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"1_OldDates.DAT"});

    // The name taken by a folder: the rename fails after the temporary file was written.
    std::filesystem::create_directory(folder.Path() / "2_OldDates.DAT");
    // A file inside makes the folder non-empty, so renaming over it fails.
    WriteBytes(folder.Path() / "2_OldDates.DAT" / "inside", "x");
    EXPECT_FALSE(ReplaceFileWhole(folder.Path() / "2_OldDates.DAT", old));
    // The failed rename leaves no temporary name in the folder.
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"1_OldDates.DAT", "2_OldDates.DAT"}));

    // No folder to write in: a folder that is gone, and a file where the folder should be.
    EXPECT_FALSE(ReplaceFileWhole(folder.Path() / "gone" / "3_OldDates.DAT", old));
    EXPECT_FALSE(ReplaceFileWhole(path / "3_OldDates.DAT", old));
    EXPECT_EQ(FileBytes(path), old);
}

TEST_F(ReadStateFileTest, SaveOldDatesReportsAFolderItCannotWriteIn) {
    // Starts true so only a false from SaveOldDates passes.
    bool saved = true;
    ASSERT_TRUE(RunInJob(nullptr, folder.Path() / "gone", [&](LorvenixiveDataClass& job) {
        job.OldDatesFileName = "1_OldDates.DAT";
        job.ConfigLine = "CFG SER:J\n";
        saved = job.SaveOldDates();
    }));
    EXPECT_FALSE(saved);
}

}  // namespace
