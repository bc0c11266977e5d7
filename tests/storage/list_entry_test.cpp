// What the fields of device and modem entries mean to their readers, as tables.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "storage/dial_list_entry.h"
#include "storage/modem_list_entry.h"

namespace {

FieldList DeviceWith(size_t field, const std::string& value) {
    FieldList entry{"DIRECT", "COM1", "", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
    entry[field] = value;
    return entry;
}

FieldList ModemWith(size_t field, const std::string& value) {
    FieldList entry{"DIRECT", "COM3", "", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "19200", "TR"};
    entry[field] = value;
    return entry;
}

TEST(DialListEntry, ConnectTypeGatewayAndEnabledAsReadersTakeThem) {
    const std::pair<std::string, int> kinds[] = {
        {"TCP_IP", 2}, {"MODEM", 1}, {"DIRECT", 0}, {"modem", 0}, {"tcp_ip", 0}, {"", 0}, {"Прямое", 0}};
    for (const auto& [kind, type] : kinds) {
        EXPECT_EQ(DialListEntry::ConnectType(DeviceWith(DialListEntry::kConnectKind, kind)), type) << kind;
    }
    const std::pair<std::string, int> gateways[] = {{"0", 0}, {"", 0}, {"7", 7}, {"255", 255}, {"12a", 0}, {" 3", 0}};
    for (const auto& [text, number] : gateways) {
        EXPECT_EQ(DialListEntry::GatewayNumber(DeviceWith(DialListEntry::kGateway, text)), number) << text;
    }
    const std::pair<std::string, bool> flags[] = {{"1", true}, {"0", false}, {"", false}, {"01", false}, {"1 ", false}};
    for (const auto& [text, enabled] : flags) {
        EXPECT_EQ(DialListEntry::IsEnabled(DeviceWith(DialListEntry::kEnabled, text)), enabled) << text;
    }
    // A hand-built entry too short for a field reads it as empty rather than past its end.
    EXPECT_EQ(DialListEntry::GatewayNumber(FieldList{"MODEM"}), 0);
    EXPECT_EQ(DialListEntry::ConnectType(FieldList{}), 0);
}

// One rule for a gateway number wherever it is typed or read: 0 to 255, as the settings file
// writes whole numbers; an empty stored field is no gateway, an empty edit is no number.
TEST(DialListEntry, AGatewayNumberIsAWholeNumberFromZeroTo255) {
    const std::tuple<std::string, std::optional<int>, std::optional<int>> cases[] = {
        // text, as typed, as a stored field
        {"0", 0, 0},
        {"007", 7, 7},
        {"+12", 12, 12},
        {"255", 255, 255},
        {"0x10", 16, 16},
        {"", std::nullopt, 0},
        {"256", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto& [text, typed, stored] : cases) {
        EXPECT_EQ(DialListEntry::ParseGatewayNumber(text), typed) << text;
        EXPECT_EQ(DialListEntry::GatewayOfField(text), stored) << text;
    }
}

TEST(DialListEntry, AnOldEntryGetsTheFieldsTheOldFormatHadNot) {
    struct Case {
        FieldList old, converted;
    };
    const Case cases[] = {
        {{"DIRECT", "Прямое:COM2", "Котельная", "0", "1", "что угодно"},
         {"DIRECT", "COM2", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        {{"MODEM", "84951234567", "", "3", "0", ""},
         {"MODEM", "84951234567", "", "3", "0", "Не важно", "0", "24", "Кернум", "Общая"}},
        {{"TCP_IP", "10.0.0.7:4001", "a,b", "0", "1", "x"},
         {"TCP_IP", "10.0.0.7:4001", "a,b", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        // The prefix alone leaves nothing; characters are counted, not bytes.
        {{"DIRECT", "Прямое:", "", "0", "1", ""}, {"DIRECT", "", "", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
    };
    for (const Case& c : cases) EXPECT_EQ(DialListEntry::FromOldEntry(c.old), c.converted) << c.old[1];
}

TEST(ModemListEntry, FlagsNeedBothLettersAndAttachmentIsSerialUnlessTcp) {
    struct Case {
        std::string flags;
        bool tone, rtsCts;
    };
    const Case cases[] = {
        {"TR", true, true},    {"TN", true, false}, {"IR", false, true}, {"IN", false, false},
        {"tr", false, false},  {"TRX", true, true},
        // Shorter than two letters: neither flag, and nothing read beyond the field.
        {"T", false, false},   {"R", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        const FieldList modem = ModemWith(ModemListEntry::kFlags, c.flags);
        EXPECT_EQ(ModemListEntry::ToneDial(modem), c.tone) << c.flags;
        EXPECT_EQ(ModemListEntry::RtsCts(modem), c.rtsCts) << c.flags;
    }
    EXPECT_FALSE(ModemListEntry::ToneDial(FieldList{"DIRECT"}));

    EXPECT_EQ(ModemListEntry::AttachmentType(ModemWith(ModemListEntry::kAttachment, "TCP_IP")), 2);
    EXPECT_EQ(ModemListEntry::AttachmentType(ModemWith(ModemListEntry::kAttachment, "DIRECT")), 0);
    EXPECT_EQ(ModemListEntry::AttachmentType(ModemWith(ModemListEntry::kAttachment, "MODEM")), 0);
    EXPECT_TRUE(ModemListEntry::IsEnabled(ModemWith(ModemListEntry::kEnabled, "1")));
    EXPECT_FALSE(ModemListEntry::IsEnabled(ModemWith(ModemListEntry::kEnabled, "0")));
}

}  // namespace
