/*
 * Checks that DeviceFileStem turns a device number into a file-name stem: printable text and
 * well-formed UTF-8 letters pass through, while slashes, backslashes, a leading dot, control
 * bytes, the escape characters % and ~ and malformed UTF-8 become %XX escapes. Long numbers are
 * cut at a whole character or escape and end in '~' and hex digits that differ when only the end
 * of the number differs. The last test checks that MakeDeviceFileNames builds its names on that
 * stem.
 */
#include "reader/device_file_stem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/archive_file_names.h"

namespace {

// Accepts text only if each lead byte starts a sequence of the length it announces, each
// continuation byte has the top bits 10, and no single byte is below 0x20 or is 0x7F.
bool IsValidUtf8WithoutControls(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // For example 0xC2 gives 2, 0xE0 gives 3, while 0xC0 and a lone 0x80 give 0 and are
        // rejected.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST(DeviceFileStem, MapsUnsafeNumbersToPlainNames) {
    struct Case {
        std::string number;
        std::string stem;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"12345", "12345", "a plain number stays"},
        {"", "", "an empty number gives bare suffixes"},
        {"A-17_b 2.1", "A-17_b 2.1", "printable text stays"},
        {"Счётчик №5", "Счётчик №5", "Cyrillic and other characters stay"},
        {"../x", "%2E.%2Fx", "no parent folder, no separator"},
        {"a/b", "a%2Fb", "slash"},
        {"a\\b", "a%5Cb", "backslash"},
        {".", "%2E", "current folder"},
        {"..", "%2E.", "parent folder"},
        {".hidden", "%2Ehidden", "no hidden file"},
        {std::string("1\x01" "2\n\x7F", 5), "1%012%0A%7F", "control characters"},
        {std::string("7\0" "8", 3), "7%008", "a zero byte"},
        {"50%~", "50%25%7E", "the escape characters themselves"},
        {"\xC2\x85", "%C2%85", "a C1 control character"},
        {"\xFF" "1", "%FF1", "a byte never in UTF-8"},
        {"\x80", "%80", "a lone continuation byte"},
        {"9\xD0", "9%D0", "a character cut short"},
        {"\xC0\xAF", "%C0%AF", "an overlong slash"},
        {"\xED\xA0\x80", "%ED%A0%80", "a surrogate half"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceFileStem(c.number), c.stem) << c.why;
}

// 300 ones keep 119 bytes, then '~', then only hex digits up to the bound.
TEST(DeviceFileStem, BoundsLongNumbersAndKeepsThemApart) {
    const std::string digits(300, '1');
    const std::string stem = DeviceFileStem(digits);
    ASSERT_EQ(stem.size(), kMaxDeviceFileStemBytes);
    EXPECT_EQ(stem.substr(0, 119), std::string(119, '1'));
    EXPECT_EQ(stem[119], '~');
    EXPECT_EQ(stem.find_first_not_of("0123456789ABCDEF", 120), std::string::npos);

    EXPECT_NE(DeviceFileStem(digits + "2"), stem) << "numbers that differ at the end";
    EXPECT_EQ(DeviceFileStem(digits), stem) << "the same number gives the same stem";

    // A cut never splits a two-byte letter or a three-byte escape.
    std::string letters = "1";
    std::string keptLetters = "1";
    for (int i = 0; i < 100; ++i) letters += "Ж";
    for (int i = 0; i < 59; ++i) keptLetters += "Ж";  // 1 + 2 * 59 = 119 bytes
    std::string controls(200, '\x01');
    std::string keptControls;
    for (int i = 0; i < 39; ++i) keptControls += "%01";  // 3 * 39 = 117 bytes
    // Both cuts end with '~' and 8 more bytes, and a 40th escape would pass 119 bytes, so only 39
    // fit; the result must still be valid UTF-8 without control bytes.
    for (const auto& [number, kept] : {std::pair{letters, keptLetters}, std::pair{controls, keptControls}}) {
        const std::string bounded = DeviceFileStem(number);
        EXPECT_EQ(bounded.substr(0, kept.size() + 1), kept + "~");
        EXPECT_EQ(bounded.size(), kept.size() + 9);
        EXPECT_TRUE(IsValidUtf8WithoutControls(bounded));
    }
}

// The escaped stem of ../x goes before each suffix, so neither name holds a slash.
TEST(DeviceFileStem, FileNamesUseTheSafeStem) {
    const DeviceFileNames names = MakeDeviceFileNames("../x", false);
    EXPECT_EQ(names.DayFileName, "%2E.%2Fx_Days.ARH");
    EXPECT_EQ(names.OldDatesFileName, "%2E.%2Fx_OldDates.DAT");
}

}  // namespace
