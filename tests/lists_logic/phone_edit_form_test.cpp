/*
 * Tests for the device entry dialog's logic across three kinds: a direct serial line, a modem and
 * TCP/IP. CheckPhoneEntry either refuses a form with a message and the control to focus, or builds
 * the ten fields of an entry. CheckGateNumber normalises and checks the gateway when its edit is
 * left. PhoneEditKindSwitch lays out the controls and fills the port box from either the serial
 * ports or the operators. FillPhoneEdit maps a stored entry back onto controls as indexes into the
 * item lists. SplitEntryAddress splits address and port for both dialogs.
 */
#include "lists/logic/phone_edit_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Builds a form valid for each kind: direct has the read-only dial text and port COM2, modem has a
// phone number and "Не важно" as its operator, TCP/IP an address with an empty port box; the hours
// are left as PhoneEditForm sets them, which the expected entries show as 0 and 24.
PhoneEditForm Form(int kind) {
    PhoneEditForm form;
    form.kind = kind;
    form.dialNumber = kind == kDirectDevice ? "Прямое" : kind == kModemDevice ? "88005553535" : "10.0.0.5";
    form.portBox = kind == kDirectDevice ? "COM2" : kind == kModemDevice ? "Не важно" : "";
    form.tcpPort = "10001";
    form.comment = "Котельная";
    form.gateNumber = "0";
    form.deviceType = "Кернум";
    form.group = "Общая";
    return form;
}

// Shared by the end-hour cases: the end must be 1 to 24, so both 0 and 25 are refused.
const char* const kEndMessage =
    "Время конца интервала должно быть от 1 до 24 часов. Если Время конца интервала меньше или равно Время начала "
    "интервала, то считается что интервал включает полночь.";

}  // namespace

// Every refusal here carries the caption "ОШИБКА ВВОДА"; cases follow the order of the checks.
TEST(PhoneEditForm, OkChecksInOrderAndRefusesWithTheControlToCorrect) {
    const struct {
        const char* name;
        int kind;
        // Case-local record pairing a form change with the refusal it must produce; change is a
        // captureless lambda so the table can be a plain array.
        void (*change)(PhoneEditForm&);
        const char* message;
        PhoneEditControl focus;
    } cases[] = {
        {"TCP/IP without address", kTcpDevice, [](PhoneEditForm& f) { f.dialNumber.clear(); }, "Введите адрес TCP/IP",
         PhoneEditControl::DialNumEdit},
        {"modem without number", kModemDevice, [](PhoneEditForm& f) { f.dialNumber.clear(); },
         "Введите номер телефона", PhoneEditControl::DialNumEdit},
        {"number before everything else", kModemDevice,
         [](PhoneEditForm& f) { f.dialNumber = f.comment = f.gateNumber = ""; }, "Введите номер телефона",
         PhoneEditControl::DialNumEdit},
        {"modem without operator", kModemDevice, [](PhoneEditForm& f) { f.portBox.clear(); }, "Укажите оператора",
         PhoneEditControl::PortNameComboBox},
        {"serial line without port", kDirectDevice, [](PhoneEditForm& f) { f.portBox.clear(); },
         "Введите название последовательного порта (например COM1)", PhoneEditControl::PortNameComboBox},
        {"no comment", kTcpDevice, [](PhoneEditForm& f) { f.comment.clear(); }, "Введите коментарий",
         PhoneEditControl::CommentEdit},
        {"no gateway", kDirectDevice, [](PhoneEditForm& f) { f.gateNumber.clear(); }, "Введите номер шлюза",
         PhoneEditControl::GateNumberEdit},
        {"gateway 256", kDirectDevice, [](PhoneEditForm& f) { f.gateNumber = "256"; },
         "Вы ввели неправильное число. Должно быть от 0 до 255", PhoneEditControl::GateNumberEdit},
        {"gateway 300", kModemDevice, [](PhoneEditForm& f) { f.gateNumber = "300"; },
         "Вы ввели неправильное число. Должно быть от 0 до 255", PhoneEditControl::GateNumberEdit},
        {"gateway -1", kTcpDevice, [](PhoneEditForm& f) { f.gateNumber = "-1"; },
         "Вы ввели неправильное число. Должно быть от 0 до 255", PhoneEditControl::GateNumberEdit},
        {"gateway not a number", kTcpDevice, [](PhoneEditForm& f) { f.gateNumber = "1a"; },
         "Вы ввели неправильное число. Должно быть от 0 до 255", PhoneEditControl::GateNumberEdit},
        {"begin 24", kDirectDevice, [](PhoneEditForm& f) { f.hourBegin = "24"; },
         "Время начала интервала должно быть от 0 до 23 часов", PhoneEditControl::HourIntervalBegEdit},
        {"begin empty", kDirectDevice, [](PhoneEditForm& f) { f.hourBegin = ""; },
         "Время начала интервала должно быть от 0 до 23 часов", PhoneEditControl::HourIntervalBegEdit},
        {"end 0", kDirectDevice, [](PhoneEditForm& f) { f.hourEnd = "0"; }, kEndMessage,
         PhoneEditControl::HourIntervalEndEdit},
        {"end 25", kModemDevice, [](PhoneEditForm& f) { f.hourEnd = "25"; }, kEndMessage,
         PhoneEditControl::HourIntervalEndEdit},
        {"no device type", kDirectDevice, [](PhoneEditForm& f) { f.deviceType.reset(); }, "Укажите тип прибора",
         PhoneEditControl::DeviceTypeComboBox},
        {"no group", kDirectDevice, [](PhoneEditForm& f) { f.group.reset(); },
         "Укажите группу, которой принадлежит этот прибор", PhoneEditControl::GroupComboBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneEditForm form = Form(c.kind);
        c.change(form);
        const auto result = CheckPhoneEntry(form);
        ASSERT_TRUE(std::holds_alternative<PhoneEditRefusal>(result));
        // Only the message and focus vary; the caption is fixed.
        EXPECT_EQ(std::get<PhoneEditRefusal>(result), (PhoneEditRefusal{c.message, "ОШИБКА ВВОДА", c.focus}));
    }
}

// Expected order: kind word, port or number or address:port, comment, gateway, "1", operator,
// begin hour, end hour, device type, group; a direct line always stores "Не важно" as the operator
// field.
TEST(PhoneEditForm, OkBuildsTheTenFieldsOfEachKind) {
    const struct {
        const char* name;
        int kind;
        void (*change)(PhoneEditForm&);
        Fields entry;
    } cases[] = {
        {"serial line", kDirectDevice, [](PhoneEditForm&) {},
         {"DIRECT", "COM2", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        {"modem, any operator", kModemDevice, [](PhoneEditForm&) {},
         {"MODEM", "88005553535", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        {"modem with an operator and hours through midnight", kModemDevice,
         [](PhoneEditForm& f) {
             // Begin 22 with end 6 is accepted, since an end at or before the begin is read as
             // running through midnight.
             f.portBox = "МТС";
             f.hourBegin = "22";
             f.hourEnd = "6";
             f.group = "Склады";
         },
         {"MODEM", "88005553535", "Котельная", "0", "1", "МТС", "22", "6", "Кернум", "Склады"}},
        {"TCP/IP", kTcpDevice,
         [](PhoneEditForm& f) {
             f.tcpPort = "4001";
             // 255 is the highest gateway accepted.
             f.gateNumber = "255";
         },
         {"TCP_IP", "10.0.0.5:4001", "Котельная", "255", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        {"a gateway written with leading zeros is stored as its number", kDirectDevice,
         [](PhoneEditForm& f) { f.gateNumber = "007"; },
         {"DIRECT", "COM2", "Котельная", "7", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
        {"the serial port box keeps what was typed", kDirectDevice, [](PhoneEditForm& f) { f.portBox = "/dev/ttyUSB0"; },
         {"DIRECT", "/dev/ttyUSB0", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneEditForm form = Form(c.kind);
        c.change(form);
        const auto result = CheckPhoneEntry(form);
        ASSERT_TRUE(std::holds_alternative<Fields>(result)) << std::get<PhoneEditRefusal>(result).text;
        EXPECT_EQ(std::get<Fields>(result), c.entry);
    }
}

// CheckGateNumber returns the text to show in the edit plus an optional refusal.
TEST(PhoneEditForm, LeavingTheGatewayEditNormalisesAndChecksIt) {
    const struct {
        std::string text, shown;
        bool refused;
    } cases[] = {
        {"", "", false}, {"0", "0", false},  {"255", "255", false}, {"007", "7", false},
        {"256", "256", true}, {"abc", "-1", true}, {"-3", "-3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PhoneGateNumberCheck check = CheckGateNumber(c.text);
        EXPECT_EQ(check.text, c.shown);
        EXPECT_EQ(check.refusal.has_value(), c.refused);
        if (check.refusal) {
            EXPECT_EQ(check.refusal->focus, PhoneEditControl::GateNumberEdit);
        }
    }
}

// Port box items depend on the kind: the serial ports for a direct line, "Не важно" followed by
// the operators for a modem.
TEST(PhoneEditForm, EachKindShowsItsControls) {
    const std::vector<std::string> ports{"COM1", "COM3"};
    const std::vector<std::string> operators{"МТС", "Билайн"};
    const PhoneEditKindLook direct = PhoneEditKindSwitch(kDirectDevice, ports, operators);
    EXPECT_EQ(direct.numberLabel, "Телефон:");
    EXPECT_TRUE(direct.dialNumReadOnly);
    EXPECT_EQ(direct.dialNumText, "Прямое");
    EXPECT_EQ(direct.portLabel, "COM Порт:");
    EXPECT_TRUE(direct.portBoxShown && direct.portBoxEditable && direct.portBoxSorted);
    EXPECT_FALSE(direct.tcpPortShown);
    EXPECT_EQ(direct.portBoxItems, ports);
    // The first port is selected when the list has any; with no ports the selection is -1.
    EXPECT_EQ(direct.portBoxSelected, 0);
    EXPECT_EQ(PhoneEditKindSwitch(kDirectDevice, {}, operators).portBoxSelected, -1) << "no serial port";

    const PhoneEditKindLook modem = PhoneEditKindSwitch(kModemDevice, ports, operators);
    EXPECT_EQ(modem.portLabel, "Оператор:");
    // The modem box is neither editable nor sorted, and "Не важно" is at index 0 and selected.
    EXPECT_FALSE(modem.dialNumReadOnly || modem.portBoxEditable || modem.portBoxSorted || modem.tcpPortShown);
    EXPECT_EQ(modem.portBoxItems, (std::vector<std::string>{"Не важно", "МТС", "Билайн"}));
    EXPECT_EQ(modem.portBoxSelected, 0);

    const PhoneEditKindLook tcp = PhoneEditKindSwitch(kTcpDevice, ports, operators);
    EXPECT_EQ(tcp.numberLabel, "TCP/IP адрес:");
    EXPECT_EQ(tcp.portLabel, "Порт:");
    EXPECT_TRUE(tcp.tcpPortShown);
    // TCP/IP hides the port box and shows the port edit instead.
    EXPECT_FALSE(tcp.portBoxShown || tcp.dialNumReadOnly);

    EXPECT_EQ(PhoneEditKindOf("DIRECT"), kDirectDevice);
    EXPECT_EQ(PhoneEditKindOf("MODEM"), kModemDevice);
    EXPECT_EQ(PhoneEditKindOf("TCP_IP"), kTcpDevice);
    // Matching is case-sensitive: "modem" is not "MODEM", so it falls back to a direct line.
    EXPECT_EQ(PhoneEditKindOf("modem"), kDirectDevice);
}

TEST(PhoneEditForm, AnExistingEntryFillsTheControlsUntilItsFieldsEnd) {
    // Item lists in order: operators, device types, groups; the filling reports indexes into them.
    const PhoneEditItems items{{"Не важно", "МТС"}, {"Кернум"}, {"Общая", "Склады"}};
    const Fields tcp{"TCP_IP", "10.0.0.5:4001", "Котельная", "3", "1", "Не важно", "22", "6", "Кернум", "Склады"};
    // For a TCP/IP entry the operator field is skipped, the address:port field is split, and
    // "Склады" is found at index 1 of the groups.
    PhoneEditFilling filling = FillPhoneEdit(kTcpDevice, tcp, items);
    EXPECT_EQ(filling.comment, "Котельная");
    EXPECT_EQ(filling.gateNumber, "3");
    EXPECT_EQ(filling.operatorIndex, std::nullopt) << "only a modem shows an operator";
    EXPECT_EQ(filling.address, "10.0.0.5");
    EXPECT_EQ(filling.tcpPort, "4001");
    EXPECT_EQ(filling.hours, (EntryHours{22, 6}));
    EXPECT_FALSE(filling.hours->AllDay());
    EXPECT_EQ(filling.deviceTypeIndex, 0);
    EXPECT_EQ(filling.groupIndex, 1);

    const Fields noPort{"TCP_IP", "10.0.0.5", "К", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
    // With no colon the port falls back to "10001"; hours 0 to 24 make AllDay true.
    filling = FillPhoneEdit(kTcpDevice, noPort, items);
    EXPECT_EQ(filling.tcpPort, "10001");
    EXPECT_TRUE(filling.hours->AllDay());

    // An operator that is not listed gives index 0; hours 99 and -5 are out of range and give 0 to
    // 24; an unknown device type or group gives -1.
    const Fields modem{"MODEM", "8800", "К", "0", "1", "Теле3", "99", "-5", "Прибор", "Ушедшая"};
    filling = FillPhoneEdit(kModemDevice, modem, items);
    EXPECT_EQ(filling.operatorIndex, 0) << "an operator no longer listed shows as any";
    EXPECT_EQ(filling.hours, (EntryHours{0, 24})) << "hours out of range show as the whole day";
    EXPECT_EQ(filling.deviceTypeIndex, -1);
    EXPECT_EQ(filling.groupIndex, -1) << "a group no longer listed selects none";

    // With only four fields, the gateway is filled but the operator is missing, so operator,
    // address and hours all stay unfilled: the address is filled after the operator.
    filling = FillPhoneEdit(kModemDevice, {"MODEM", "8800", "К", "5"}, items);
    EXPECT_EQ(filling.gateNumber, "5");
    EXPECT_EQ(filling.operatorIndex, std::nullopt);
    EXPECT_EQ(filling.address, std::nullopt) << "the filling ended at the missing operator";
    EXPECT_EQ(filling.hours, std::nullopt);

    // Eight fields reach the hours, so address and hours are filled and the device type is not.
    filling = FillPhoneEdit(kDirectDevice, {"DIRECT", "COM2", "К", "0", "1", "Не важно", "1", "2"}, items);
    EXPECT_EQ(filling.address, "COM2");
    EXPECT_EQ(filling.hours, (EntryHours{1, 2}));
    EXPECT_EQ(filling.deviceTypeIndex, std::nullopt);
}

// Only the first colon splits, so "a:b:c" keeps "b:c" as the port; with no colon the port is
// "10001", and ":" gives an empty port rather than the fallback.
TEST(EntryEditing, AddressAndPortSplitAtTheFirstColon) {
    EXPECT_EQ(SplitEntryAddress("10.0.0.5:4001"), (SplitAddress{"10.0.0.5", "4001"}));
    EXPECT_EQ(SplitEntryAddress("10.0.0.5"), (SplitAddress{"10.0.0.5", "10001"}));
    EXPECT_EQ(SplitEntryAddress("a:b:c"), (SplitAddress{"a", "b:c"}));
    EXPECT_EQ(SplitEntryAddress(":"), (SplitAddress{"", ""}));
}
