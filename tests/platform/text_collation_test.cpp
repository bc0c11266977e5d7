#include "platform/text_collation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Sign(int order) { return (order > 0) - (order < 0); }

// The program's own order, where the environment names no language: the Russian alphabet with
// Ё after Е, case counting only between texts equal without it.
TEST(TextCollation, TheRussianOrderFollowsTheAlphabet) {
    const std::vector<std::string> alphabet{"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л",
                                            "М", "Н", "О", "П", "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш",
                                            "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
    for (size_t i = 0; i + 1 < alphabet.size(); ++i) {
        EXPECT_LT(platform::CompareInRussianOrder(alphabet[i], alphabet[i + 1]), 0) << alphabet[i];
        EXPECT_GT(platform::CompareInRussianOrder(alphabet[i + 1], alphabet[i]), 0) << alphabet[i];
    }
    const struct {
        std::string a, b;
        int sign;
    } cases[] = {
        {"ёж", "Ель", 1},    // Ё after every Е
        {"ёж", "жук", -1},   // and before Ж
        {"Ёж", "ёж", -1},    // equal but for case: capitals first
        {"ёж", "ёж", 0},
        {"дом", "Дома", -1},  // a text before its longer continuation
        {"Zebra", "альфа", -1},
        {"COM10", "COM2", -1},
        {"", "а", -1},
        {"\xD0", "\xD0\x90", -1},  // a lone lead byte is a character of its own, not a crash
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(platform::CompareInRussianOrder(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(platform::CompareInRussianOrder(c.b, c.a)), -c.sign) << c.a << " / " << c.b;
    }
}

}  // namespace
