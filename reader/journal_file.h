#pragma once
// The journal file of a device, `JurnalFileName` in the job's Folder: one line per event of
// the meter's journal, its date and time and its event code. LorvenixiveDataClass's
// CreateJournalFile, WriteJournalRecord and CompareJournalStamp are defined in journal_file.cpp.
//
// A journal record as received: day, month, hour, minute, year within 2000 (packed BCD), then
// the event code (one plain byte); later bytes are not used. The journal mark holds bytes 0-3
// of the newest record read as a little-endian number (the day in the low byte) and the
// journal year its byte 4.
//
// CompareJournalStamp(mark, year, record): positive when the record is newer than the mark,
// 0 for the mark's stamp, negative when older; every record is newer than mark 0. It compares
// year, month, day, hour and minute in this order as unsigned bytes, which orders valid BCD
// like the numbers it stands for.

#include <cstddef>
#include <string>

#include "reader/new_record_filter.h"

class LorvenixiveDataClass;

// The header's column line of the journal.
inline constexpr const char* kJournalColumns = "DATE TIME CODE";

// The bytes of a journal record that make its stamp: day, month, hour, minute and year.
inline constexpr size_t kJournalStampBytes = 5;

// A record's line: "DD-MM-20YY HH:MM CC\n", each byte as two upper-case hexadecimal digits, so
// the BCD bytes show their decimal digits and the event code shows in hexadecimal.
std::string JournalLine(const unsigned char* record);

// Decides which journal records of the device are new, against the job's journal mark, year
// and count (see NewRecordFilter); made once per journal reading, before its first record.
NewRecordFilter JournalRecordFilter(const LorvenixiveDataClass& job);
