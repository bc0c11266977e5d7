/*
 * Writes a device's journal file and decides which journal records are new. JournalLine turns a
 * received record into one text line, and WriteJournalRecord appends it to MainFile after
 * CreateJournalFile has created the file with its header. JournalRecordFilter builds the
 * new-record filter from CompareJournalStamp with the job's journal mark, year and count.
 */
#include "reader/journal_file.h"

#include <cstdio>

#include "reader/archive_file_header.h"
#include "reader/lorvenixive_data.h"

std::string JournalLine(const unsigned char* record) {
    char line[32];
    // Reads the bytes as day, month, year, hour, minute, code. For example, bytes 15 03 09 30 24
    // 0A give "15-03-2024 09:30 0A".
    std::snprintf(line, sizeof line, "%02X-%02X-20%02X %02X:%02X %02X\n", record[0], record[1], record[4],
                  record[2], record[3], record[5]);
    return line;
}

NewRecordFilter JournalRecordFilter(const LorvenixiveDataClass& job) {
    // Mark and year are copied into the lambda, so the filter keeps the values it was made with.
    const uint32_t mark = job.JurnalMark;
    const int year = job.JurnalYear;
    return NewRecordFilter(
        [mark, year](const uint8_t* record) { return LorvenixiveDataClass::CompareJournalStamp(mark, year, record); },
        kJournalStampBytes, job.JurnalMarkCount);
}

bool LorvenixiveDataClass::CreateJournalFile() {
    MainFile = ArchiveTextFile::Create(
        Folder, JurnalFileName, ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::Journal, kJournalColumns));
    return MainFile != nullptr;
}

bool LorvenixiveDataClass::WriteJournalRecord() {
    return MainFile != nullptr && MainFile->Put(JournalLine(RecvData));
}

int LorvenixiveDataClass::CompareJournalStamp(uint32_t mark, int year, const uint8_t* record) {
    // A mark of 0 means nothing has been read yet, so the record counts as newer.
    if (mark == 0) return 1;
    const auto markByte = [mark](int index) { return static_cast<uint8_t>(mark >> (8 * index)); };
    // Year, month, day, hour, minute: record byte against the mark's.
    const int order[][2] = {{4, -1}, {1, 1}, {0, 0}, {2, 2}, {3, 3}};
    for (const auto& [recordIndex, markIndex] : order) {
        // The year is compared with the job's year truncated to a byte. The other fields are
        // compared with the mark's bytes: month 1, day 0, hour 2, minute 3. The first difference
        // decides the result; for example, a record year of 0x24 against 0x23 returns positive at
        // once.
        const uint8_t against = markIndex < 0 ? static_cast<uint8_t>(year) : markByte(markIndex);
        if (const int difference = CompareByte(record[recordIndex], against); difference != 0) return difference;
    }
    return 0;
}
