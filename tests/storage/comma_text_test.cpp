#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/comma_text.h"

namespace {

using Fields = std::vector<std::string>;
using storage::CommaTextToFields;
using storage::FieldsToCommaText;

struct Case {
    Fields fields;
    std::string text;
};

// Each pair is written as the text and the text reads back as the fields.
TEST(CommaText, WritesAndReadsEachRuleOfTheEncoding) {
    const Case cases[] = {
        {{}, ""},                                        // no fields: an empty value
        {{""}, "\"\""},                                  // exactly one empty field
        {{"1", "COM1", "19200"}, "1,COM1,19200"},        // joined with commas
        {{"Не важно"}, "\"Не важно\""},                  // a blank causes quoting
        {{"a,b", "c"}, "\"a,b\",c"},                     // so does a comma
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},          // and a quote, doubled inside
        {{"tab\there", "\x01"}, "\"tab\there\",\"\x01\""},  // and codes 1 to 32
        {{"Общая", "№5;x!'"}, "Общая,№5;x!'"},           // letters and punctuation as they are
        {{"a", "", "b"}, "a,,b"},                        // an empty field between separators
        {{"a", ""}, "a,"},                               // a trailing comma adds an empty field
        {{"", "a"}, ",a"},
        {{"", ""}, ","},
        // A modem's operators: a comma text inside a field.
        {{"7", "\"Иван\",\"Пётр Петров\"", "1"}, "7,\"\"\"Иван\"\",\"\"Пётр Петров\"\"\",1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldsToCommaText(c.fields), c.text);
        EXPECT_EQ(CommaTextToFields(c.text), c.fields) << c.text;
    }
}

// Texts that no writer makes but a hand-edited file may hold.
TEST(CommaText, ReadsHandWrittenTexts) {
    const Case cases[] = {
        {{"a", "b"}, "a b"},                // a blank ends an unquoted field
        {{"a", "b"}, "  a ,\t b  "},        // blanks around fields and separators are skipped
        {{"a"}, "a, "},                     // a comma followed only by blanks adds nothing
        {{"a", "", "b"}, "a, ,b"},
        {{"unterminated, still"}, "\"unterminated, still"},
        {{"a", "b"}, "\"a\"b"},             // a closing quote ends the field
        {{"a\""}, "\"a\"\"\""},
        {{}, " \t\r\n"},
        {{"x"}, "\x1fx"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommaTextToFields(c.text), c.fields) << c.text;
}

// Every list of up to three fields over the characters that matter reads back unchanged.
TEST(CommaText, EveryListReadsBackFromItsText) {
    const std::string pieces[] = {"", " ", ",", "\"", "a", "\"\"", "a b,"};
    std::vector<Fields> lists{{}};
    for (size_t length = 1; length <= 3; ++length) {
        std::vector<Fields> longer;
        for (const Fields& list : lists) {
            if (list.size() != length - 1) continue;
            for (const std::string& piece : pieces) {
                Fields next = list;
                next.push_back(piece);
                longer.push_back(next);
            }
        }
        lists.insert(lists.end(), longer.begin(), longer.end());
    }
    ASSERT_EQ(lists.size(), 1u + 7u + 49u + 343u);
    for (const Fields& list : lists) {
        EXPECT_EQ(CommaTextToFields(FieldsToCommaText(list)), list) << FieldsToCommaText(list);
    }
}

}  // namespace
