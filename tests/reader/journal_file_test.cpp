/*
 * Checks the journal file a read job writes and the filter that picks out the new journal records.
 * Records are six bytes (day, month, hour, minute, BCD year, event code) copied into the job's
 * receive buffer. They are written as date, time and hex-code lines under a four-line header.
 * CompareJournalStamp is checked against a mark packed from bytes 0-3 plus a separate year byte.
 * The filter tests offer records newest first and then move the job's mark, year and count as the
 * read sequence does, including across jobs that reload and save them through the old-dates file.
 */
#include "reader/journal_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "in_job.h"
#include "support/recording_ui_bridge.h"

namespace {

using Record = std::vector<uint8_t>;

// A journal record: day, month, hour, minute, year (BCD), event code.
Record Event(uint8_t day, uint8_t month, uint8_t hour, uint8_t minute, uint8_t year, uint8_t code) {
    return {day, month, hour, minute, year, code};
}

// The mark of a record as the read sequence keeps it: bytes 0-3, the day in the low byte.
uint32_t MarkOf(const Record& record) {
    // Byte 3 is widened before the shift by 24 so that a byte of 0x80 or more is not shifted into
    // the sign bit of int. For example, 15 March at 10:30 gives 0x30100315.
    return record[0] | (record[1] << 8) | (record[2] << 16) | (uint32_t{record[3]} << 24);
}

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh UI bridge and temporary folder. RunInJob needs the bridge installed.
class JournalFileTest : public testing::Test {
protected:
    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_F(JournalFileTest, WritesTheHeaderAndOneLinePerRecord) {
    const std::vector<Record> records = {
        Event(0x07, 0x03, 0x09, 0x45, 0x14, 0x1A),
        Event(0x31, 0x12, 0x23, 0x59, 0x99, 0x00),
        Event(0x01, 0x01, 0x00, 0x00, 0x00, 0xFF),
    };
    bool created = false, written = true, closed = false;
    ASSERT_TRUE(RunInJob(nullptr, folder.Path(), [&](LorvenixiveDataClass& job) {
        job.DeviceNumber = "12345";
        job.ConfigLine = "CFG SER:JW CS1:1\n";
        job.JurnalFileName = "12345_Jurnal.DAT";
        created = job.CreateJournalFile();
        for (const Record& record : records) {
            std::copy(record.begin(), record.end(), job.RecvData);
            // The write comes first in the expression so every record is still written after one
            // write fails.
            written = job.WriteJournalRecord() && written;
        }
        // Checks for a file object before closing, since a failed creation leaves none.
        closed = job.MainFile && job.MainFile->Close();
    }));
    EXPECT_TRUE(created);
    EXPECT_TRUE(written);
    EXPECT_TRUE(closed);
    // The config line's "\n" becomes "\r\n", and AJ marks the file as a journal. Year bytes 14, 99
    // and 00 become 2014, 2099 and 2000. Codes show as two upper-case hex digits.
    EXPECT_EQ(FileBytes(folder.Path() / "12345_Jurnal.DAT"),
              "12345\r\n"
              "CFG SER:JW CS1:1\r\n"
              "AJ\r\n"
              "DATE TIME CODE\r\n"
              "07-03-2014 09:45 1A\r\n"
              "31-12-2099 23:59 00\r\n"
              "01-01-2000 00:00 FF\r\n");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(JournalFileTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
    bool created = true, written = true, mainFileNull = false;
    // A job folder that does not exist makes the journal file impossible to create.
    ASSERT_TRUE(RunInJob(nullptr, folder.Path() / "gone", [&](LorvenixiveDataClass& job) {
        job.DeviceNumber = "12345";
        job.JurnalFileName = "12345_Jurnal.DAT";
        created = job.CreateJournalFile();
        mainFileNull = job.MainFile == nullptr;
        // With no file created, a write must fail rather than succeed.
        written = job.WriteJournalRecord();
    }));
    EXPECT_FALSE(created);
    EXPECT_TRUE(mainFileNull);
    EXPECT_FALSE(written);
    const auto messages = ui.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем 12345_Jurnal.DAT !");
    EXPECT_EQ(messages[0].caption, "ОШИБКА ЗАПИСИ");
}

struct CompareCase {
    const char* what;
    Record mark;  // the record the mark was taken from; empty: mark 0
    Record record;
    // The exact value CompareJournalStamp returns: the difference of the first differing field,
    // not just its sign.
    int expected;
};

TEST(CompareJournalStamp, OrdersByYearMonthDayHourMinute) {
    const Record mar15 = Event(0x15, 0x03, 0x10, 0x30, 0x14, 0x01);
    // Fields are compared year, month, day, hour, minute, as raw bytes, and the event code is
    // ignored. For example, an hour earlier gives 0x09 - 0x10 = -7. A year byte of 0xFF against
    // 0x01 gives 0xFE, because the bytes compare unsigned.
    const CompareCase cases[] = {
        {"mark 0: every record is newer", {}, Event(0x01, 0x01, 0x00, 0x00, 0x00, 0), 1},
        {"one minute later", mar15, Event(0x15, 0x03, 0x10, 0x31, 0x14, 0), 1},
        {"the same stamp, whatever the code", mar15, Event(0x15, 0x03, 0x10, 0x30, 0x14, 0x7F), 0},
        {"an hour earlier", mar15, Event(0x15, 0x03, 0x09, 0x59, 0x14, 0), 0x09 - 0x10},
        {"the day decides before the hour", mar15, Event(0x16, 0x03, 0x00, 0x00, 0x14, 0), 1},
        {"the month decides before the day", mar15, Event(0x01, 0x04, 0x00, 0x00, 0x14, 0), 1},
        {"January 2015 against December 2014", Event(0x31, 0x12, 0x23, 0x59, 0x14, 0),
         Event(0x01, 0x01, 0x00, 0x00, 0x15, 0), 1},
        {"an earlier year is older even with a later month and day", mar15, Event(0x31, 0x12, 0x23, 0x59, 0x13, 0),
         -1},
        {"bytes compare unsigned", Event(0x01, 0x01, 0x00, 0x00, 0x01, 0), Event(0x01, 0x01, 0x00, 0x00, 0xFF, 0),
         0xFE},
    };
    for (const CompareCase& c : cases) {
        // No mark record gives mark 0 and year 0. Against these, the first record's month 0x01
        // decides, giving 1.
        const uint32_t mark = c.mark.empty() ? 0 : MarkOf(c.mark);
        const int year = c.mark.empty() ? 0 : c.mark[4];
        EXPECT_EQ(LorvenixiveDataClass::CompareJournalStamp(mark, year, c.record.data()), c.expected) << c.what;
    }
    // Only the low byte of the year takes part.
    EXPECT_EQ(LorvenixiveDataClass::CompareJournalStamp(MarkOf(mar15), 0x114, mar15.data()), 0);
}

// One journal reading as the read sequence does it with the filter, in the job: the records
// arrive newest first into the receive buffer; the job's journal mark, year and count move as
// the sequence moves them when the journal is complete.
struct Reading {
    std::vector<Record> written;
    // Counts the record that stopped the reading as well as the ones before it.
    size_t received = 0;  // records taken from the device before the reading stopped
};

Reading ReadJournal(LorvenixiveDataClass& job, const std::vector<Record>& newestFirst) {
    NewRecordFilter filter = JournalRecordFilter(job);
    // The span stops one byte short of the receive buffer's size.
    const std::span<uint8_t> buffer(job.RecvData, LorvenixiveDataClass::kRecvBufferSize - 1);
    Reading reading;
    for (const Record& record : newestFirst) {
        ++reading.received;
        std::copy(record.begin(), record.end(), buffer.begin());
        const NewRecordFilter::Step step = filter.Offer(buffer, record.size());
        if (step.stop) break;
        // Keeps only the step.length bytes the filter passes on for writing.
        if (step.write) reading.written.emplace_back(buffer.begin(), buffer.begin() + step.length);
    }
    // The job's journal state is left as it was when nothing was written. Otherwise the newest
    // written record becomes the mark, and the filter's count of records read at that stamp
    // becomes the count.
    if (!reading.written.empty()) {
        job.JurnalMark = MarkOf(reading.written.front());
        job.JurnalYear = reading.written.front()[4];
        job.JurnalMarkCount = filter.ReadAtNewestStamp();
    }
    return reading;
}

std::vector<uint8_t> Codes(const std::vector<Record>& records) {
    std::vector<uint8_t> codes;
    for (const Record& record : records) codes.push_back(record[5]);
    return codes;
}

struct FilterCase {
    const char* what;
    std::vector<Record> newestFirst;
    uint32_t readAtMark;
    std::vector<uint8_t> writtenCodes;
    size_t received;
    uint32_t countAfter;
};

TEST_F(JournalFileTest, TheFilterWritesTheRecordsWithTheMarksStampThatCameAfterIt) {
    // The mark is 10:30 on 15 March 2014, with `readAtMark` records of that minute read.
    const auto at = [](uint8_t minute, uint8_t code) { return Event(0x15, 0x03, 0x10, minute, 0x14, code); };
    // For example, with one record of 10:30 already read, the records 31, 30, 30, 30, 29 give:
    // code 1 (newer), then codes 2 and 3 (two of the 10:30 records not read before). Code 4 is the
    // one read earlier, and the 10:29 record stops the reading after 5 records. The newest minute,
    // 10:31, holds one record, so the count becomes 1.
    const FilterCase cases[] = {
        {"count not known: the mark's minute ends the reading as it always did",
         {at(0x31, 1), at(0x30, 2), at(0x30, 3), at(0x29, 4)}, 0, {1}, 2, 1},
        {"two events of the mark's minute logged after one read earlier",
         {at(0x31, 1), at(0x30, 2), at(0x30, 3), at(0x30, 4), at(0x29, 5)}, 1, {1, 2, 3}, 5, 1},
        {"only the mark's minute grew", {at(0x30, 2), at(0x30, 3), at(0x30, 4), at(0x29, 5)}, 2, {2}, 4, 3},
        {"nothing new", {at(0x30, 3), at(0x30, 4), at(0x29, 5)}, 2, {}, 3, 2},
        {"nothing new and the archive ends", {at(0x30, 3), at(0x30, 4)}, 2, {}, 2, 2},
        {"fewer of the mark's minute than were read: the journal turned over", {at(0x30, 4), at(0x29, 5)}, 2, {}, 2, 2},
        {"several new ones share the newest minute", {at(0x32, 1), at(0x32, 2), at(0x31, 3), at(0x30, 4), at(0x29, 5)},
         1, {1, 2, 3}, 5, 2},
    };
    std::vector<Reading> readings;
    std::vector<uint32_t> countsAfter;
    ASSERT_TRUE(RunInJob(nullptr, folder.Path(), [&](LorvenixiveDataClass& job) {
        for (const FilterCase& c : cases) {
            // Every case starts from the same mark and year, since ReadJournal moves them.
            job.JurnalMark = MarkOf(at(0x30, 0));
            job.JurnalYear = 0x14;
            job.JurnalMarkCount = c.readAtMark;
            readings.push_back(ReadJournal(job, c.newestFirst));
            countsAfter.push_back(job.JurnalMarkCount);
        }
    }));
    ASSERT_EQ(readings.size(), std::size(cases));
    for (size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(Codes(readings[i].written), cases[i].writtenCodes) << cases[i].what;
        EXPECT_EQ(readings[i].received, cases[i].received) << cases[i].what;
        EXPECT_EQ(countsAfter[i], cases[i].countAfter) << cases[i].what;
    }
}

TEST_F(JournalFileTest, EveryEventIsWrittenOnceAcrossJobsBetweenEventsOfOneMinute) {
    // The device logs events in bursts within a few minutes; a job reads after every burst and
    // keeps its marks in the read-state file for the next one.
    const std::vector<std::vector<std::pair<uint8_t, int>>> bursts = {
        {{0x30, 2}}, {{0x30, 1}}, {{0x30, 3}, {0x31, 1}}, {}, {{0x31, 2}}, {{0x31, 1}, {0x32, 1}, {0x33, 2}}};
    std::vector<Record> journal;  // oldest first
    std::vector<Record> written;
    uint8_t code = 0;
    for (const auto& burst : bursts) {
        for (const auto& [minute, count] : burst) {
            for (int i = 0; i < count; ++i) journal.push_back(Event(0x15, 0x03, 0x10, minute, 0x14, ++code));
        }
        bool saved = false;
        ASSERT_TRUE(RunInJob(nullptr, folder.Path(), [&](LorvenixiveDataClass& job) {
            job.OldDatesFileName = "1_OldDates.DAT";
            // Each job reloads the mark state the previous job saved to this file in the same
            // folder.
            job.LoadOldDates();
            job.ConfigLine = "CFG SER:JW\n";
            // The reversed journal offers the records newest first, as the device sends them.
            const Reading reading = ReadJournal(job, {journal.rbegin(), journal.rend()});
            written.insert(written.end(), reading.written.begin(), reading.written.end());
            saved = job.SaveOldDates();
        }));
        ASSERT_TRUE(saved);
    }
    std::vector<uint8_t> codes = Codes(written);
    std::sort(codes.begin(), codes.end());
    // code now holds the number of events logged, so iota gives 1 to 13. Matching the sorted codes
    // means each event was written exactly once.
    std::vector<uint8_t> all(code);
    std::iota(all.begin(), all.end(), uint8_t{1});
    EXPECT_EQ(codes, all);
}

}  // namespace
