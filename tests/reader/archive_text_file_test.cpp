/*
 * Checks the archive text files and their names. Create opens a file in the temporary folder,
 * truncating it, and writes a header block. Put then adds record lines, and Close reports the
 * first write failure. Every line ends in CRLF, and text reaches the disk in code page 1251.
 * Failures to create a file go to the recorded UI bridge as a message.
 */
#include "reader/archive_text_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reader/archive_file_header.h"
#include "reader/archive_file_names.h"
#include "support/recording_ui_bridge.h"
#include "support/temp_folder.h"

namespace {

// Each test gets its own temporary folder.
class ArchiveTextFileTest : public ::testing::Test {
protected:
    // The file is read in binary so that CR LF pairs and code page bytes are compared exactly as
    // written.
    std::string Bytes(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder temp_;
    // Folder_ is initialised from temp_, so temp_ must stay declared before it.
    const std::filesystem::path folder_ = temp_.Path();
    RecordingUiBridge ui_;
};

TEST_F(ArchiveTextFileTest, WritesTheHeaderBlockAndRecordLinesWithCrLf) {
    const DeviceFileNames names = MakeDeviceFileNames("12345", false);
    // The header block holds the device number, the configuration line, the kind's tag and the
    // column heading. A newline that ends any of these is written as CRLF.
    auto file = ArchiveTextFile::Create(
        folder_, names.DayFileName,
        ArchiveHeaderBlock("12345", "CFG SER:J7\n", ArchiveKind::Day,
                           std::string(kHourDateColumns) + " V1 V2 TNORM ERRORCODE "));
    ASSERT_NE(file, nullptr);
    // RecordLine starts with the date text. Each Add appends a field followed by a space, which is
    // why the expected line ends in "0 \r\n".
    RecordLine line("13-12-2026  5");
    line.Add("1,5");
    line.Add("-2");
    line.Add("24,000");
    line.Add("0");
    EXPECT_TRUE(file->Put(std::move(line).Finish()));
    EXPECT_TRUE(file->Close());

    EXPECT_EQ(Bytes("12345_Days.ARH"),
              "12345\r\n"
              "CFG SER:J7\r\n"
              "AD\r\n"
              "DATE HOUR V1 V2 TNORM ERRORCODE \r\n"
              "13-12-2026  5 1,5 -2 24,000 0 \r\n");
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(ArchiveTextFileTest, TextReachesTheFileInCodePage1251) {
    auto file = ArchiveTextFile::Create(
        folder_, "c.ARH", ArchiveHeaderBlock("Счётчик №5", "", ArchiveKind::DayTotals, "DATE HOUR Q1"));
    ASSERT_NE(file, nullptr);
    // A character missing from the code page is written as '?'.
    file->Put("✓\n");  // no such character in the code page
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(Bytes("c.ARH"),
              "\xD1\xF7\xB8\xF2\xF7\xE8\xEA \xB9" "5\r\n"
              "AT\r\n"
              "DATE HOUR Q1\r\n"
              "?\r\n");
}

TEST_F(ArchiveTextFileTest, EmptyConfigurationLineLeavesTheTagUnderTheNumber) {
    auto file = ArchiveTextFile::Create(
        folder_, "7_Jurnal.DAT", ArchiveHeaderBlock("7", "", ArchiveKind::Journal, "DATE TIME CODE"));
    ASSERT_NE(file, nullptr);
    RecordLine line("01-01-2026 00:00");
    // Passing false leaves out the trailing space, so the line ends "3\r\n".
    line.Add("3", false);
    file->Put(std::move(line).Finish());
    ASSERT_TRUE(file->Close());
    // With an empty configuration line no line is written, and the tag AJ follows the number
    // directly.
    EXPECT_EQ(Bytes("7_Jurnal.DAT"), "7\r\nAJ\r\nDATE TIME CODE\r\n01-01-2026 00:00 3\r\n");
}

TEST_F(ArchiveTextFileTest, CreatingTruncatesAnEarlierFile) {
    // The earlier, longer content must vanish entirely, not just be overwritten at the front.
    std::ofstream(folder_ / "1_Total.ARH") << "yesterday's lines, longer than today's\r\n";
    auto file = ArchiveTextFile::Create(folder_, "1_Total.ARH", "1\n");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(Bytes("1_Total.ARH"), "1\r\n");
}

TEST_F(ArchiveTextFileTest, FileThatCannotBeCreatedShowsTheMessageAndGivesNothing) {
    // The folder does not exist, so Create returns nullptr. The bridge must receive exactly one
    // message with the file's name, the given caption, an information icon and an OK button.
    const auto file = ArchiveTextFile::Create(folder_ / "missing", "12345_Days.ARH", "12345\n");
    EXPECT_EQ(file, nullptr);
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем 12345_Days.ARH !");
    EXPECT_EQ(messages[0].caption, "ОШИБКА ЗАПИСИ");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
}

TEST_F(ArchiveTextFileTest, FullDiskIsReportedByCloseAtTheLatest) {
    // On Linux, /dev/full opens but fails every write for lack of space. Put can succeed while the
    // data is still buffered, so the test relies on Close to report the failure.
    auto file = ArchiveTextFile::Create("/dev", "full", "12345\n");
    ASSERT_NE(file, nullptr);
    file->Put("13-12-2026  5 1 \n");
    EXPECT_FALSE(file->Close());
    EXPECT_FALSE(file->Close()) << "a second close keeps the answer";
    EXPECT_FALSE(file->Put("more\n"));
}

TEST(ArchiveFileNames, SuffixesAndTagsOfEveryKind) {
    struct Case {
        ArchiveKind kind;
        const char* suffix;
        const char* tag;
    };
    // Day totals and month totals share the tag AT and differ only in their file suffix.
    for (const Case& c : {Case{ArchiveKind::Day, "_Days.ARH", "AD"},
                          Case{ArchiveKind::DayTotals, "_Total.ARH", "AT"},
                          Case{ArchiveKind::Hour, "_Hours.ARH", "AH"},
                          Case{ArchiveKind::Month, "_Months.ARH", "AM"},
                          Case{ArchiveKind::MonthTotals, "_TotalMonth.ARH", "AT"},
                          Case{ArchiveKind::Journal, "_Jurnal.DAT", "AJ"}}) {
        EXPECT_EQ(ArchiveFileSuffix(c.kind, false), c.suffix);
        EXPECT_EQ(ArchiveKindTag(c.kind), c.tag);
    }
    // The flag changes only the hour file, to .REG. The day file keeps .ARH.
    EXPECT_EQ(ArchiveFileSuffix(ArchiveKind::Hour, true), "_Hours.REG");
    EXPECT_EQ(ArchiveFileSuffix(ArchiveKind::Day, true), "_Days.ARH");

    const DeviceFileNames names = MakeDeviceFileNames("12345", true);
    EXPECT_EQ(names.DayFileName, "12345_Days.ARH");
    EXPECT_EQ(names.TotalFileName, "12345_Total.ARH");
    EXPECT_EQ(names.HourFileName, "12345_Hours.REG");
    EXPECT_EQ(names.MonthFileName, "12345_Months.ARH");
    EXPECT_EQ(names.MonthTotalFileName, "12345_TotalMonth.ARH");
    EXPECT_EQ(names.JurnalFileName, "12345_Jurnal.DAT");
    EXPECT_EQ(names.OldDatesFileName, "12345_OldDates.DAT");
    // An empty device number leaves just the suffix.
    EXPECT_EQ(MakeDeviceFileNames("", false).HourFileName, "_Hours.ARH");
}

}  // namespace
