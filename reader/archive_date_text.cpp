/*
 * Builds the archive date texts from packed decimal stamps. Each public function picks the day,
 * month, year, hour and minute bytes of its stamp order and a century, then hands them to HourText
 * or TimeText. Those append into one growing string through AppendDate and AppendBcd, and hour
 * texts go through AppendHour for the blank rule.
 */
#include "reader/archive_date_text.h"

namespace {

void AppendBcd(std::string& text, std::uint8_t byte) {
    // Byte 0x07 gives "07" and 0x23 gives "23".
    text += static_cast<char>('0' + (byte >> 4));
    text += static_cast<char>('0' + (byte & 0x0F));
}

// The hour of the hour-resolution texts: a leading '0' becomes a blank.
void AppendHour(std::string& text, std::uint8_t byte) {
    // first marks where the hour's tens digit lands, so only that character can be blanked: hour
    // 0x07 gives " 7" and hour 0x00 gives " 0".
    const std::size_t first = text.size();
    AppendBcd(text, byte);
    if (text[first] == '0') text[first] = ' ';
}

// Only 0x99 is taken for 1999; every other year byte is of this century.
const char* Century(std::uint8_t year) { return year == 0x99 ? "19" : "20"; }

void AppendDate(std::string& text, std::uint8_t day, std::uint8_t month, const char* century,
                std::uint8_t year) {
    AppendBcd(text, day);
    text += '-';
    AppendBcd(text, month);
    text += '-';
    text += century;
    AppendBcd(text, year);
    // The trailing blank separates the date from the hour or time that follows.
    text += ' ';
}

std::string HourText(std::uint8_t day, std::uint8_t month, const char* century, std::uint8_t year,
                     std::uint8_t hour) {
    std::string text;
    AppendDate(text, day, month, century, year);
    AppendHour(text, hour);
    return text;
}

std::string TimeText(std::uint8_t day, std::uint8_t month, const char* century, std::uint8_t year,
                     std::uint8_t hour, std::uint8_t minute) {
    std::string text;
    AppendDate(text, day, month, century, year);
    AppendBcd(text, hour);
    text += ':';
    AppendBcd(text, minute);
    return text;
}

}  // namespace

std::string FormatRecordHour(std::span<const std::uint8_t, 4> stamp) {
    // Byte 3 is the year and byte 2 the hour: {0x05, 0x03, 0x14, 0x24} gives "05-03-2024 14".
    return HourText(stamp[0], stamp[1], Century(stamp[3]), stamp[3], stamp[2]);
}

std::string FormatRecordHourF7(std::span<const std::uint8_t, 4> stamp) {
    // The century is fixed at "20", so a year byte 0x99 gives 2099 here, unlike FormatRecordHour.
    return HourText(stamp[0], stamp[1], "20", stamp[2], stamp[3]);
}

std::string FormatRecordTime(std::span<const std::uint8_t, 5> stamp) {
    return TimeText(stamp[0], stamp[1], Century(stamp[3]), stamp[3], stamp[2], stamp[4]);
}

std::string FormatJurnalTime(std::span<const std::uint8_t, 5> stamp) {
    // Journal stamps put the minute fourth and the year last.
    return TimeText(stamp[0], stamp[1], "20", stamp[4], stamp[2], stamp[3]);
}

std::string RecordDateText(std::span<const std::uint8_t, 4> stamp, bool series7) {
    return series7 ? FormatRecordHourF7(stamp) : FormatRecordHour(stamp);
}
