#pragma once
// The date texts that begin the record lines of the archive files, built from the packed
// decimal stamp at the start of a record. Each stamp byte gives two characters, '0' plus the
// high nibble and '0' plus the low nibble, unchecked, so a nibble above 9 shows as one of
// ':' to '?' rather than being hidden. The texts are ASCII.
//
// Stamp byte orders: base order day, month, hour, year (minute fifth in five-byte stamps);
// Series7 order day, month, year, hour; journal order day, month, hour, minute, year.

#include <cstdint>
#include <span>
#include <string>

// Base order to "DD-MM-CCYY hH": the century is "19" for the year byte 0x99 and "20" for any
// other, and the hour's first character is a blank when it would be '0'.
std::string FormatRecordHour(std::span<const std::uint8_t, 4> stamp);

// Series7 order to "DD-MM-20YY hH", with the same blank rule for the hour.
std::string FormatRecordHourF7(std::span<const std::uint8_t, 4> stamp);

// Five-byte base order to "DD-MM-CCYY HH:MM", century as FormatRecordHour, no blank rule.
std::string FormatRecordTime(std::span<const std::uint8_t, 5> stamp);

// Journal order to "DD-MM-20YY HH:MM", no blank rule.
std::string FormatJurnalTime(std::span<const std::uint8_t, 5> stamp);

// The text that the Begin and End texts of the day, hour and month kinds hold for a record:
// FormatRecordHourF7 for a Series7 device, FormatRecordHour otherwise.
std::string RecordDateText(std::span<const std::uint8_t, 4> stamp, bool series7);
