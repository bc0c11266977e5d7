/*
 * Tests SimpleList, a sorted list of names kept in one section of an INI file. Each test works the
 * same way. It first stores names through the fixture's TOptions and builds a list over that
 * section. It then calls the click handlers with the text the user would type. Finally it checks
 * the names, the selection and the messages that RecordingUiBridge recorded. The fixture answers
 * each question with whatever was set beforehand by bridge.Answer. Saved() reads the file back
 * through a separate TOptions, so each check proves what reached the disk and not only what the
 * list holds in memory.
 */
#include "lists/logic/simple_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/recording_ui_bridge.h"
#include "support/russian_order_names.h"
#include "support/temp_folder.h"

namespace {

using platform::MessageResult;

class SimpleListTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so the INI file starts out absent until Store or an
    // action writes it.
    void SetUp() override { options.OpenIniFile(File().string()); }
    std::filesystem::path File() const { return folder.Path() / "Lorvenix.INI"; }
    void Store(const StringList& names) { ASSERT_TRUE(options.WriteStrings("OperatorList", names)); }
    // What a fresh read of the file gives.
    StringList Saved() const {
        // A second TOptions is used so that the names come from the file itself rather than from
        // state cached in options.
        TOptions reread;
        reread.OpenIniFile(File().string());
        StringList names;
        reread.ReadStrings("OperatorList", names);
        return names;
    }

    TempFolder folder;
    TOptions options;
    RecordingUiBridge bridge;
};

// The names stand in the Russian order, Ё between Е and Ж, also after an addition.
TEST_F(SimpleListTest, RussianOrderPutsYoBetweenYeAndZhe) {
    // Locale-dependent ordering is only meaningful once the test locale is confirmed installed.
    ExpectTestLocaleInstalled();
    Store(kRussianOrderShuffled);
    SimpleList list(options, "OperatorList");
    EXPECT_EQ(list.Names(), kRussianOrderSorted);
    list.AddClick("Ёрш");
    StringList expected = kRussianOrderSorted;
    // The added name is expected at index 4 of kRussianOrderSorted, and the same list must be what
    // the file holds after the addition.
    expected.insert(expected.begin() + 4, "Ёрш");
    EXPECT_EQ(list.Names(), expected);
    EXPECT_EQ(Saved(), expected);
}

// One user action on the list and what it leaves: the names, the selection, and whether it
// asked the user.
struct Step {
    const char* name;
    // The answer field is what the bridge gives to the next question. The asks field says whether
    // the action raised exactly one message.
    int select;  // selected before the action; -2 keeps the selection as it is
    void (*action)(SimpleList&, const std::string&);
    std::string text;
    MessageResult answer;
    StringList names;
    int selected;
    bool asks;
};

// These adapters give every action one signature so a Step can hold a plain function pointer; Kill
// ignores the text.
void Add(SimpleList& list, const std::string& text) { list.AddClick(text); }
void Change(SimpleList& list, const std::string& text) { list.ChangeClick(text); }
void Kill(SimpleList& list, const std::string&) { list.KillClick(); }
void Down(SimpleList& list, const std::string& text) { list.SearchDownButtonClick(text); }
void Up(SimpleList& list, const std::string& text) { list.SearchUpButtonClick(text); }

}  // namespace

TEST_F(SimpleListTest, ReadsSortedWithoutRegardToCase) {
    Store({"мтс", "Билайн", "Tele2", "Мегафон", "beeline", "Ёлка"});
    SimpleList list(options, "OperatorList");
    // Comparison ignores case, so "beeline" sorts before "Tele2", Latin before Cyrillic, and "мтс"
    // sorts after "Мегафон".
    EXPECT_EQ(list.Names(), (StringList{"beeline", "Tele2", "Билайн", "Ёлка", "Мегафон", "мтс"}));
    EXPECT_EQ(list.Selected(), -1);
}

TEST_F(SimpleListTest, EveryChangeIsInTheFileBeforeTheNext) {
    Store({"Билайн", "МТС"});
    SimpleList list(options, "OperatorList");
    // The steps share one list and run in order, each starting from what the previous one left.
    // For example, adding "Tele2" in front of "Мегафон" moves the selection from 1 to 2 so it
    // stays on the same name. "change to a listed name" asks first, then only selects "МТС" at 3
    // without renaming. Searching down for "М" from the top selects 1, and repeating it from 1
    // selects 2.
    const Step steps[] = {
        {"add nothing", -2, &Add, "", MessageResult::Yes, {"Билайн", "МТС"}, -1, false},
        {"add a name", -2, &Add, "Мегафон", MessageResult::Yes, {"Билайн", "Мегафон", "МТС"}, -1, false},
        {"add a name listed in other case selects it", -2, &Add, "мегафон", MessageResult::Yes,
         {"Билайн", "Мегафон", "МТС"}, 1, false},
        {"add before the selection keeps it on its name", -2, &Add, "Tele2", MessageResult::Yes,
         {"Tele2", "Билайн", "Мегафон", "МТС"}, 2, false},
        {"change refused", 1, &Change, "Вымпелком", MessageResult::No, {"Tele2", "Билайн", "Мегафон", "МТС"}, 1, true},
        {"change without a text", 1, &Change, "", MessageResult::Yes, {"Tele2", "Билайн", "Мегафон", "МТС"}, 1, false},
        {"change without a selection", -1, &Change, "Вымпелком", MessageResult::Yes,
         {"Tele2", "Билайн", "Мегафон", "МТС"}, -1, false},
        {"change to a listed name selects it", 1, &Change, "мтс", MessageResult::Yes,
         {"Tele2", "Билайн", "Мегафон", "МТС"}, 3, true},
        {"change", 1, &Change, "Вымпелком", MessageResult::Yes, {"Tele2", "Вымпелком", "Мегафон", "МТС"}, 1, true},
        {"change moves the name to its sorted place", 0, &Change, "Ютел", MessageResult::Yes,
         {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 3, true},
        {"search down from the top", -1, &Down, "М", MessageResult::Yes, {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 1,
         false},
        {"search down goes on after the selection", -2, &Down, "М", MessageResult::Yes,
         {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 2, false},
        {"search is case-sensitive", 0, &Down, "мтс", MessageResult::Yes, {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 0,
         false},
        {"search up", 3, &Up, "он", MessageResult::Yes, {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 1, false},
        {"search up finds nothing above", 0, &Up, "он", MessageResult::Yes, {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 0,
         false},
        {"kill refused", 1, &Kill, "", MessageResult::No, {"Вымпелком", "Мегафон", "МТС", "Ютел"}, 1, true},
        {"kill selects the name at its place", 1, &Kill, "", MessageResult::Yes, {"Вымпелком", "МТС", "Ютел"}, 1, true},
        {"kill the last selects the new last", 2, &Kill, "", MessageResult::Yes, {"Вымпелком", "МТС"}, 1, true},
        {"kill without a selection", -1, &Kill, "", MessageResult::Yes, {"Вымпелком", "МТС"}, -1, false},
        {"kill", 0, &Kill, "", MessageResult::Yes, {"МТС"}, 0, true},
        {"kill the only name", 0, &Kill, "", MessageResult::Yes, {}, -1, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // -1 clears the selection, which is how the "without a selection" steps are set up.
        if (step.select != -2) list.Select(step.select);
        bridge.Answer(step.answer);
        // Counting messages before the action means asks judges only this action's messages.
        const size_t asked = bridge.Messages().size();
        step.action(list, step.text);
        EXPECT_EQ(list.Names(), step.names);
        EXPECT_EQ(list.Selected(), step.selected);
        EXPECT_EQ(bridge.Messages().size() - asked, step.asks ? 1u : 0u);
        // The file is reread after every step, so a change that stayed only in memory fails at
        // that step.
        EXPECT_EQ(Saved(), step.names);
    }
}

TEST_F(SimpleListTest, AsksBeforeRenamingOrDeletingWithNoAsTheDefault) {
    Store({"МТС"});
    SimpleList list(options, "OperatorList");
    // No answer is set before these two calls, so neither change nor deletion goes through.
    list.Select(0);
    list.ChangeClick("Билайн");
    list.KillClick();
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "Изменение");
    EXPECT_EQ(messages[0].text,
              "ВНИМАНИЕ! Изменение строки может привести к нарушению работы тех устройств, где она использовалась. "
              "Вы действительно хотите изменить текущую строку?");
    EXPECT_EQ(messages[1].caption, "Удаление");
    EXPECT_EQ(messages[1].text,
              "ВНИМАНИЕ! Удаление строки может привести к нарушению работы тех устройств, где она использовалась. "
              "Вы действительно хотите удалить текущую строку?");
    for (const auto& message : messages) {
        EXPECT_EQ(message.icon, platform::MessageIcon::Question);
        EXPECT_EQ(message.buttons, platform::MessageButtons::YesNo);
        // Both questions default to No, so pressing Enter keeps the name.
        EXPECT_EQ(message.defaultButton, MessageResult::No);
    }
    EXPECT_EQ(list.Names(), StringList{"МТС"}) << "the recording bridge answered No";
}

TEST_F(SimpleListTest, DeletingTheOnlyNameLeavesACountOfNoneInTheFile) {
    Store({"МТС"});
    // A second section is written so the test can show that the list reads only its own section
    // and deleting leaves the other untouched.
    ASSERT_TRUE(options.WriteStrings("GroupList", {"Склады"}));
    SimpleList groups(options, "GroupList");
    EXPECT_EQ(groups.Names(), StringList{"Склады"}) << "its own section only";
    groups.Select(0);
    bridge.Answer(MessageResult::Yes);
    groups.KillClick();
    std::ifstream file(File(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_NE(text.find("[GroupList]"), std::string::npos);
    // With no names left, the section still exists and holds only a count of zero, with CRLF line
    // ends.
    EXPECT_EQ(text.substr(text.find("[GroupList]")), "[GroupList]\r\nItemsNumber=0\r\n");
    EXPECT_EQ(Saved(), StringList{"МТС"}) << "the operators stay";
}

TEST_F(SimpleListTest, AWriteTheFileRefusesIsReportedAndKept) {
    // The folder "gone" does not exist, so writing the file fails; the error message is expected
    // to name that path.
    options.OpenIniFile((folder.Path() / "gone" / "Lorvenix.INI").string());
    SimpleList list(options, "OperatorList");
    list.AddClick("МТС");
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_NE(bridge.Messages()[0].text.find("gone"), std::string::npos);
    EXPECT_EQ(bridge.Messages()[0].icon, platform::MessageIcon::Error);
    // The addition stays in the list even though it could not be written.
    EXPECT_EQ(list.Names(), StringList{"МТС"});
}
