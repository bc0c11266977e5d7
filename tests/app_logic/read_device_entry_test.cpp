/*
 * Tests OperatorItemFor, which returns the index of the item matching a name regardless of case,
 * Cyrillic included. It returns 0 for no match, an empty name or an empty list. Also tests
 * CurrentValuesEntry, which maps kinds 0, 1 and 2 to DIRECT, MODEM and TCP_IP and puts fixed "1",
 * "0" and "24" around the given texts.
 */
#include "app/logic/read_device_entry.h"

#include <gtest/gtest.h>

TEST(ReadDeviceEntry, TheOperatorIsFoundWithoutRegardToCaseElseTheFirstItem) {
    const std::vector<std::string> items{"Не важно", "Билайн", "мтс"};
    const struct {
        std::string name;
        int item;
    } cases[] = {{"МТС", 2}, {"билайн", 1}, {"Мегафон", 0}, {"", 0}, {"не важно", 0}};
    for (const auto& c : cases) EXPECT_EQ(OperatorItemFor(items, c.name), c.item) << c.name;
    EXPECT_EQ(OperatorItemFor({}, "МТС"), 0);
}

TEST(ReadDeviceEntry, TheCurrentValuesEntryNamesTheWindowsKind) {
    using Entry = std::vector<std::string>;
    EXPECT_EQ(CurrentValuesEntry(0, "/dev/ttyS0", "котельная", "0", "Не важно"),
              (Entry{"DIRECT", "/dev/ttyS0", "котельная", "0", "1", "Не важно", "0", "24"}));
    EXPECT_EQ(CurrentValuesEntry(2, "127.0.0.1:10001", "", "7", ""),
              (Entry{"TCP_IP", "127.0.0.1:10001", "", "7", "1", "", "0", "24"}));
    EXPECT_EQ(CurrentValuesEntry(1, "5551234", "", "0", "МТС"),
              (Entry{"MODEM", "5551234", "", "0", "1", "МТС", "0", "24"}));
}
