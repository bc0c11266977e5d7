#include "platform/text_case.h"
#include "platform/text_collation.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextCase, FoldsCapitalsOfLatinAndEveryCyrillicLetter) {
    const struct {
        std::string text, folded;
    } cases[] = {
        {"MTS Beeline", "mts beeline"},
        {"ОБЩАЯ", "общая"},
        {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {"ЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ", "ёђѓєѕіїјљњћќѝўџ"},
        {"ҐҒӘӨҮӀ", "ґғәөүӏ"},
        {"ÀÉÖØÞ×", "àéöøþ×"},  // the multiplication sign is no letter
        {"абв xyz 123 ,.;", "абв xyz 123 ,.;"},
        {"Связь-Ё2", "связь-ё2"},
        {"\xD0", "\xD0"},                // a lead byte at the end is kept
        {"\xD0" "A", "\xD0" "a"},        // a lead byte without its trail keeps what follows readable
        {"\xE2\x84\x96 Ю", "\xE2\x84\x96 ю"},  // a three-byte character (№) is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::FoldCase(c.text), c.folded);
    }
}

TEST(TextCase, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(platform::EqualIgnoringCase("Мегафон", "МЕГАФОН"));
    EXPECT_TRUE(platform::EqualIgnoringCase("ёлка", "ЁЛКА"));
    EXPECT_FALSE(platform::EqualIgnoringCase("ёлка", "елка"));
    EXPECT_FALSE(platform::EqualIgnoringCase("МТС", "МТС "));

    EXPECT_TRUE(platform::LessIgnoringCase("альфа", "Бета"));
    EXPECT_TRUE(platform::LessIgnoringCase("Alpha", "beta"));
    EXPECT_FALSE(platform::LessIgnoringCase("Бета", "альфа"));
    // Texts equal but for case still have an order, one way only.
    EXPECT_NE(platform::LessIgnoringCase("МТС", "мтс"), platform::LessIgnoringCase("мтс", "МТС"));
}
