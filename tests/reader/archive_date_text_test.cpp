#include "reader/archive_date_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Stamp4 = std::array<std::uint8_t, 4>;
using Stamp5 = std::array<std::uint8_t, 5>;

// Expected texts worked out by hand from the stamp byte orders and the character rules.
TEST(ArchiveDateText, HourTextsOfBaseOrderStamps) {
    struct Case {
        Stamp4 stamp;  // day, month, hour, year
        const char* text;
    };
    const std::vector<Case> cases = {
        {{0x13, 0x12, 0x05, 0x26}, "13-12-2026  5"},  // the hour's leading 0 becomes a blank
        {{0x13, 0x12, 0x15, 0x26}, "13-12-2026 15"},
        {{0x13, 0x12, 0x00, 0x26}, "13-12-2026  0"},
        {{0x01, 0x02, 0x23, 0x99}, "01-02-1999 23"},  // 0x99 alone is of the last century
        {{0x01, 0x02, 0x23, 0x98}, "01-02-2098 23"},
        {{0x1A, 0xFF, 0x0B, 0x00}, "1:-?" "?-2000  ;"},  // nibbles above 9 are not hidden
        {{0x31, 0x12, 0xA5, 0x26}, "31-12-2026 :5"},  // no blank when the first is not '0'
    };
    for (const Case& c : cases) EXPECT_EQ(FormatRecordHour(c.stamp), c.text);
}

TEST(ArchiveDateText, HourTextsOfSeries7Stamps) {
    struct Case {
        Stamp4 stamp;  // day, month, year, hour
        const char* text;
    };
    const std::vector<Case> cases = {
        {{0x13, 0x12, 0x26, 0x05}, "13-12-2026  5"},
        {{0x01, 0x02, 0x99, 0x10}, "01-02-2099 10"},  // always this century
        {{0x01, 0x02, 0x98, 0x00}, "01-02-2098  0"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatRecordHourF7(c.stamp), c.text);
}

TEST(ArchiveDateText, MinuteTextsOfHourAndJournalStamps) {
    struct Case {
        std::string actual;
        const char* text;
    };
    const std::vector<Case> cases = {
        // five-byte base order: day, month, hour, year, minute; no blank rule
        {FormatRecordTime(Stamp5{0x13, 0x12, 0x05, 0x26, 0x07}), "13-12-2026 05:07"},
        {FormatRecordTime(Stamp5{0x13, 0x12, 0x00, 0x99, 0x59}), "13-12-1999 00:59"},
        {FormatRecordTime(Stamp5{0x13, 0x12, 0x23, 0x98, 0x00}), "13-12-2098 23:00"},
        // journal order: day, month, hour, minute, year; always this century
        {FormatJurnalTime(Stamp5{0x13, 0x12, 0x05, 0x07, 0x26}), "13-12-2026 05:07"},
        {FormatJurnalTime(Stamp5{0x01, 0x01, 0x00, 0x00, 0x99}), "01-01-2099 00:00"},
        {FormatJurnalTime(Stamp5{0x1A, 0x01, 0x0F, 0x00, 0x98}), "1:-01-2098 0?:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.text);
}

TEST(ArchiveDateText, BeginAndEndTextsFollowTheDevicesStampOrder) {
    const Stamp4 stamp = {0x12, 0x06, 0x10, 0x15};
    EXPECT_EQ(RecordDateText(stamp, false), "12-06-2015 10");
    EXPECT_EQ(RecordDateText(stamp, true), "12-06-2010 15");
}

}  // namespace
