#include "platform/text_case.h"

#include <gtest/gtest.h>

namespace {

struct CaseCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(TextCaseTest, FoldsLatinAndCyrillicLettersOnly) {
    const CaseCase cases[] = {
        {"МТС", "мтс", true},
        {"Не важно", "НЕ ВАЖНО", true},
        {"Ёлка", "ёЛКА", true},
        {"Beeline", "BEELINE", true},
        {"Ђ Ѕ Ї", "ђ ѕ ї", true},
        {"МТС", "МТС2", false},
        {"е", "ё", false},
        {"Щ", "ш", false},
        {"1-2_3", "1-2_3", true},
        {"", "", true},
    };
    for (const CaseCase& c : cases) EXPECT_EQ(platform::SameTextIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(TextCaseTest, LeavesBrokenUtf8AsItStands) {
    EXPECT_EQ(platform::FoldCase("\xD0"), "\xD0");
    EXPECT_EQ(platform::FoldCase("A\xD0Z"), "a\xD0z");
}

}  // namespace
