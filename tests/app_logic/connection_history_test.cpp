// "History.INI" on disk: the last kind, the lists per kind with modem operators, the order and
// length of a list, and keys a shorter save leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/logic/connection_history.h"
#include "app/logic/read_window_layout.h"
#include "platform/ini_file.h"
#include "support/temp_folder.h"

namespace {

// Position 0 is the any-operator item. History items hold an index into this list, while the file
// stores the operator's name.
const std::vector<std::string> kOperators = {"Не важно", "Связь-1", "Теле2"};

// Each test gets a new temporary folder, so History.INI does not exist until a test writes it.
class ConnectionHistoryTest : public ::testing::Test {
protected:
    std::string Path() const { return (folder.Path() / "History.INI").string(); }
    TempFolder folder;
};

TEST_F(ConnectionHistoryTest, NoFileOpensDirectWithEmptyLists) {
    ConnectionHistory history(Path());
    EXPECT_EQ(history.LastKind(), 0);
    // Kind 3 is left out because it is not an openable kind, as the next test shows.
    for (int kind : {0, 1, 2, 4}) EXPECT_TRUE(history.Entries(kind, kOperators).empty()) << kind;
}

// Only 0, 1, 2 and 4 are taken from Options/OldConnectType; any other number, a non-number or an
// empty value gives 0. Each case rewrites the same key and reads it back through a new
// ConnectionHistory.
TEST_F(ConnectionHistoryTest, TheStoredKindDecidesAndOnlyOpenableKindsAreTaken) {
    const std::pair<std::string, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"4", 4},
                                                 {"3", 0}, {"5", 0}, {"-1", 0}, {"x", 0}, {"", 0}};
    for (const auto& [stored, kind] : cases) {
        platform::IniFile(Path()).WriteString("Options", "OldConnectType", stored);
        EXPECT_EQ(ConnectionHistory(Path()).LastKind(), kind) << stored;
    }
}

TEST_F(ConnectionHistoryTest, ModemNumbersKeepTheirOperatorByName) {
    ConnectionHistory history(Path());
    // The modem list goes to section MODEM under keys "0", "1", "2" in list order. An item with
    // operator index 0 is written as the bare number, and any other as number@operator name.
    ASSERT_TRUE(history.Save(1, {{"84951234567", 2}, {"112", 0}, {"8800", 1}}, kOperators));
    platform::IniFile file(Path());
    EXPECT_EQ(file.ReadString("Options", "OldConnectType", ""), "1");
    EXPECT_EQ(file.ReadString("MODEM", "0", ""), "84951234567@Теле2");
    EXPECT_EQ(file.ReadString("MODEM", "1", ""), "112");
    EXPECT_EQ(file.ReadString("MODEM", "2", ""), "8800@Связь-1");
    EXPECT_EQ(history.Entries(1, kOperators), (HistoryItems{{"84951234567", 2}, {"112", 0}, {"8800", 1}}));

    // An operator removed from the list since: the number loads without one.
    EXPECT_EQ(history.Entries(1, {"Не важно", "Связь-1"}), (HistoryItems{{"84951234567", 0}, {"112", 0}, {"8800", 1}}));
    // A modem value without "@" is the number whole; in TCP/IP "@" is part of the address.
    file.WriteString("MODEM", "3", "8123");
    file.WriteString("TCP_IP", "0", "user@10.0.0.5:502");
    // Key "3" follows the three saved keys, so it loads last, and without "@" it gets operator 0.
    EXPECT_EQ(history.Entries(1, kOperators).back(), (HistoryItem{"8123", 0}));
    EXPECT_EQ(history.Entries(2, kOperators), (HistoryItems{{"user@10.0.0.5:502", 0}}));
}

// The list is newest first and never grows past sixteen entries.
TEST_F(ConnectionHistoryTest, AddingMovesToTheTopAndKeepsSixteen) {
    HistoryItems items;
    for (int i = 0; i < 16; ++i) AddToHistory(items, "10.0.0." + std::to_string(i), 0);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items.front().text, "10.0.0.15");
    EXPECT_EQ(items.back().text, "10.0.0.0");

    // A text already present moves to the front instead of being added a second time.
    AddToHistory(items, "10.0.0.7", 0);
    ASSERT_EQ(items.size(), 16u) << "an address used again is not duplicated";
    EXPECT_EQ(items.front().text, "10.0.0.7");
    EXPECT_EQ(items.back().text, "10.0.0.0");

    AddToHistory(items, "10.0.0.99", 0);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items.front().text, "10.0.0.99");
    EXPECT_EQ(items.back().text, "10.0.0.1") << "the oldest falls out";

    // Adding a text again with another operator index replaces the stored index.
    AddToHistory(items, "10.0.0.99", 2);
    EXPECT_EQ(items.front(), (HistoryItem{"10.0.0.99", 2})) << "the newest operator is kept";
    HistoryItems cased{{"abc", 0}};
    AddToHistory(cased, "ABC", 0);
    EXPECT_EQ(cased.size(), 2u) << "letter case tells entries apart";
}

// Save writes keys 0 to n-1 and removes none above them. After five items a4..a0, saving one item
// rewrites key 0 only, so keys 1..4 still hold a3..a0 and five entries load.
TEST_F(ConnectionHistoryTest, AShorterSaveLeavesTheOlderKeysAboveIt) {
    ConnectionHistory history(Path());
    HistoryItems items;
    for (int i = 0; i < 5; ++i) AddToHistory(items, "a" + std::to_string(i), 0);
    ASSERT_TRUE(history.Save(2, items, kOperators));
    ASSERT_TRUE(history.Save(2, {{"new", 0}}, kOperators));
    const HistoryItems read = history.Entries(2, kOperators);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0].text, "new");
    EXPECT_EQ(read[1].text, "a3");

    // The direct kind writes its one port; the archiver writes the kind only.
    ASSERT_TRUE(history.Save(0, {{"/dev/ttyUSB0", 0}}, kOperators));
    EXPECT_EQ(history.LastKind(), 0);
    EXPECT_EQ(history.Entries(0, kOperators), (HistoryItems{{"/dev/ttyUSB0", 0}}));
    // Kind 4 saves the kind alone: its items are dropped and no section "4" appears.
    ASSERT_TRUE(history.Save(4, {{"ignored", 0}}, kOperators));
    EXPECT_EQ(history.LastKind(), 4);
    EXPECT_FALSE(platform::IniFile(Path()).SectionExists("4"));
}

TEST_F(ConnectionHistoryTest, OnlyARealOperatorIsRemembered) {
    // Index 0, a negative index and one past the end of the list all give 0. An operator whose
    // name equals the any-item's name also gives 0.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& [selected, remembered] : cases)
        EXPECT_EQ(RememberedOperatorIndex(selected, kOperators), remembered) << selected;
    EXPECT_EQ(RememberedOperatorIndex(1, {"Не важно", "Не важно"}), 0) << "an operator named like the any-item";
}

}  // namespace

// The direct kind offers every port sorted by name with operator 0, and selects the first history
// text, or nothing when there is no history. The other kinds offer their history unchanged and
// select its first entry.
TEST(DialChoices, TheDirectKindOffersThePortsSortedTheOthersTheirHistory) {
    const HistoryItems history = {{"5551234", 2}, {"5550000", 0}};
    const std::vector<std::string> ports = {"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM1"};
    const struct {
        const char* name;
        int kind;
        HistoryItems history;
        DialChoices choices;
    } cases[] = {
        {"direct", kKindDirect, {{"/dev/ttyS0", 0}},
         {{{"/dev/ttyACM1", 0}, {"/dev/ttyS0", 0}, {"/dev/ttyUSB0", 0}}, "/dev/ttyS0"}},
        {"direct, nothing used yet", kKindDirect, {}, {{{"/dev/ttyACM1", 0}, {"/dev/ttyS0", 0}, {"/dev/ttyUSB0", 0}}, ""}},
        {"modem", kKindModem, history, {history, "5551234"}},
        {"tcp, nothing used yet", kKindTcp, {}, {{}, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DialChoicesFor(c.kind, c.history, ports), c.choices);
    }
}
