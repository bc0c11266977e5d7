#include <gtest/gtest.h>

#include <string>

#include "platform/cp1251.h"

namespace {

struct TextPair {
    std::string utf8;
    std::string cp1251;
};

// Byte values written out by hand from the code page table, so iconv is checked, not mirrored.
TEST(Cp1251, ConvertsCyrillicAndTheCodePagesSymbolsBothWays) {
    const TextPair pairs[] = {
        {"", ""},
        {"Options=19200", "Options=19200"},
        {"Не важно", "\xCD\xE5 \xE2\xE0\xE6\xED\xEE"},
        {"АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8"},
        {"Ґґ Єє Іі Її Ўў", "\xA5\xB4 \xAA\xBA \xB2\xB3 \xAF\xBF \xA1\xA2"},
        {"№ € « » —", "\xB9 \x88 \xAB \xBB \x97"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const TextPair& pair : pairs) {
        EXPECT_EQ(platform::Utf8ToCp1251(pair.utf8), pair.cp1251) << pair.utf8;
        EXPECT_EQ(platform::Cp1251ToUtf8(pair.cp1251), pair.utf8) << pair.utf8;
    }
}

TEST(Cp1251, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
    std::string utf8 = platform::Cp1251ToUtf8(allBytes);
    EXPECT_EQ(platform::Utf8ToCp1251(utf8), allBytes);
    // The one byte the code page leaves undefined reads as Windows reads it.
    EXPECT_EQ(platform::Cp1251ToUtf8("\x98"), "\xC2\x98");
}

TEST(Cp1251, UnrepresentableCharactersAndBrokenUtf8BecomeQuestionMarks) {
    const TextPair cases[] = {
        {"a☺b", "a?b"},                  // three-byte character outside the code page
        {"中文", "??"},                   // one mark per character, not per byte
        {"x😀y", "x?y"},                  // four-byte character
        {"\xD0", "?"},                   // cut short at the end
        {"\xD0\xD0\x9F", "?\xCF"},       // cut short before a whole letter (П)
        {"\x80z", "?z"},                 // stray continuation byte
        {"\xC0\xAF", "??"},              // overlong form of '/'
        {"\xED\xA0\x80!", "???" "!"},      // encoded surrogate
        {"\xF5\x80\x80\x80", "????"},    // beyond U+10FFFF
        {"\xFF\xFEЖ", "??\xC6"},
    };
    for (const TextPair& c : cases) EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

}  // namespace
