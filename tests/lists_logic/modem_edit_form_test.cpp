/*
 * Tests for the modem edit dialog's logic, driven by tables of cases. CheckModemEntry either
 * refuses a form with a message, a caption and the control to focus, or returns the eleven fields
 * of an entry. OperatorMarksAfterClick keeps the "all operators" first line apart from named
 * operators. ModemEditKindSwitch and ModemEditKindOf map a connection kind to its controls.
 * FillModemEdit turns a stored entry back into control values. Each case starts from a valid form
 * built by Form and applies one change, so the outcome shows which rule that change meets.
 */
#include "lists/logic/modem_edit_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/comma_text.h"

namespace {

using Fields = std::vector<std::string>;
// Operator lines shown in the dialog; the first is the any-operator line, and the marks in a form
// index this list one to one, so there are always four marks here.
const Fields kLines{"Все", "МТС", "Теле 2", "Билайн"};

// Builds a form that passes every check for the kind: serial gets the read-only dial text and a
// port, TCP/IP gets an address and an empty port box, and rtsCts is set only for serial; only the
// first mark is set, meaning any operator.
ModemEditForm Form(int kind) {
    ModemEditForm form;
    form.kind = kind;
    form.dialNumber = kind == kSerialModem ? "Прямое" : "10.0.0.7";
    form.portBox = kind == kSerialModem ? "COM4" : "";
    form.tcpPort = "10001";
    form.comment = "Модем 1";
    form.initString = "ATZ";
    form.speed = "19200";
    form.rtsCts = kind == kSerialModem;
    form.operators = kLines;
    form.marks = {true, false, false, false};
    return form;
}

const char* const kOperatorMessage =
    "Задайте требуемого оператора или поставьте пометку на первой строке, если подбирать модем под нужного "
    "оператора не требуется";
// Shared by all three speed cases below; speed refusals carry the caption "OPTIONS" where every
// other refusal here has "ОШИБКА ВВОДА".
const char* const kSpeedMessage = "Скорость должна быть кратна 2400. Например 19200,38400,57600,115200";

}  // namespace

// Cases follow the order in which the checks run, so a case whose change breaks two fields proves
// which check comes first.
TEST(ModemEditForm, OkChecksInOrderAndRefusesWithTheControlToCorrect) {
    const struct {
        const char* name;
        int kind;
        void (*change)(ModemEditForm&);
        const char* message;
        const char* caption;
        ModemEditControl focus;
    } cases[] = {
        {"TCP/IP without address", kTcpModem, [](ModemEditForm& f) { f.dialNumber.clear(); }, "Введите адрес TCP/IP",
         "ОШИБКА ВВОДА", ModemEditControl::DialNumEdit},
        {"serial without port", kSerialModem, [](ModemEditForm& f) { f.portBox.clear(); },
         "Введите название последовательного порта (например COM1)", "ОШИБКА ВВОДА",
         ModemEditControl::PortNameComboBox},
        {"no comment", kSerialModem, [](ModemEditForm& f) { f.comment.clear(); }, "Введите коментарий", "ОШИБКА ВВОДА",
         ModemEditControl::CommentEdit},
        {"no initialisation", kTcpModem, [](ModemEditForm& f) { f.initString.clear(); }, "Введите строку инициализации",
         "ОШИБКА ВВОДА", ModemEditControl::ModemInitStringEdit},
        {"speed 10000", kSerialModem, [](ModemEditForm& f) { f.speed = "10000"; }, kSpeedMessage, "OPTIONS",
         ModemEditControl::SpeedEdit},
        {"speed empty", kSerialModem, [](ModemEditForm& f) { f.speed = ""; }, kSpeedMessage, "OPTIONS",
         ModemEditControl::SpeedEdit},
        {"speed 0", kSerialModem, [](ModemEditForm& f) { f.speed = "0"; }, kSpeedMessage, "OPTIONS",
         ModemEditControl::SpeedEdit},
        {"speed before the hours", kSerialModem,
         [](ModemEditForm& f) {
             // Both the speed and the begin hour are invalid, and the expected refusal is about
             // speed, so speed is checked before the hours.
             f.speed = "fast";
             f.hourBegin = "30";
         },
         kSpeedMessage, "OPTIONS", ModemEditControl::SpeedEdit},
        {"begin -1", kSerialModem, [](ModemEditForm& f) { f.hourBegin = "-1"; },
         "Время начала интервала должно быть от 0 до 23 часов", "ОШИБКА ВВОДА", ModemEditControl::HourIntervalBegEdit},
        {"end 25", kTcpModem, [](ModemEditForm& f) { f.hourEnd = "25"; },
         "Время конца интервала должно быть от 1 до 24 часов. Если Время конца интервала меньше или равно Время "
         "начала интервала, то считается что интервал включает полночь.",
         "ОШИБКА ВВОДА", ModemEditControl::HourIntervalEndEdit},
        {"no operator", kSerialModem, [](ModemEditForm& f) { f.marks.assign(4, false); }, kOperatorMessage,
         "ОШИБКА ВВОДА", ModemEditControl::OperatorsCheckListBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModemEditForm form = Form(c.kind);
        c.change(form);
        const auto result = CheckModemEntry(form);
        // ASSERT stops the case before std::get would throw bad_variant_access on a successful
        // result.
        ASSERT_TRUE(std::holds_alternative<ModemEditRefusal>(result));
        EXPECT_EQ(std::get<ModemEditRefusal>(result), (ModemEditRefusal{c.message, c.caption, c.focus}));
    }
}

TEST(ModemEditForm, OkBuildsTheElevenFields) {
    const struct {
        const char* name;
        int kind;
        void (*change)(ModemEditForm&);
        Fields entry;
    } cases[] = {
        {"serial with the defaults", kSerialModem, [](ModemEditForm&) {},
         {"DIRECT", "COM4", "Модем 1", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "19200", "TR"}},
        {"two operators, one with a blank", kSerialModem, [](ModemEditForm& f) { f.marks = {false, true, true, false}; },
         {"DIRECT", "COM4", "Модем 1", "0", "1", "МТС,\"Теле 2\"", "0", "24", "ATZ", "19200", "TR"}},
        {"pulse dialling without flow control", kSerialModem,
         [](ModemEditForm& f) {
             // Clearing tone and rtsCts turns the flags from "TR" into "IN"; 9600 passes the speed
             // check as a multiple of 2400 (4 × 2400).
             f.tone = f.rtsCts = false;
             f.speed = "9600";
         },
         {"DIRECT", "COM4", "Модем 1", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "9600", "IN"}},
        {"speed 115200 and hours", kSerialModem,
         [](ModemEditForm& f) {
             f.speed = "115200";
             f.hourBegin = "8";
             f.hourEnd = "20";
         },
         {"DIRECT", "COM4", "Модем 1", "0", "1", "\"Не важно\"", "8", "20", "ATZ", "115200", "TR"}},
        {"TCP/IP", kTcpModem,
         [](ModemEditForm& f) {
             f.tcpPort = "4001";
             // Only the last mark is set, so the operator field holds just "Билайн", and TCP/IP
             // joins address and tcpPort with a colon.
             f.marks = {false, false, false, true};
         },
         {"TCP_IP", "10.0.0.7:4001", "Модем 1", "0", "1", "Билайн", "0", "24", "ATZ", "19200", "TN"}},
        {"TCP/IP never asks for flow control", kTcpModem, [](ModemEditForm& f) { f.rtsCts = true; },
         {"TCP_IP", "10.0.0.7:10001", "Модем 1", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "19200", "TN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModemEditForm form = Form(c.kind);
        c.change(form);
        const auto result = CheckModemEntry(form);
        // The streamed message is evaluated only when the assertion fails, which is exactly when
        // the result holds a refusal.
        ASSERT_TRUE(std::holds_alternative<Fields>(result)) << std::get<ModemEditRefusal>(result).text;
        EXPECT_EQ(std::get<Fields>(result), c.entry);
    }
    // The quoted any-operator field survives the comma text of the whole entry.
    const Fields entry = std::get<Fields>(CheckModemEntry(Form(kSerialModem)));
    // The unchanged serial form gives the entry whose operator field is "\"Не важно\"".
    EXPECT_EQ(storage::CommaTextToFields(storage::FieldsToCommaText(entry)), entry);
}

// The first argument is the marks after the click and the second is the clicked index; a marked
// first line clears every named line, and a marked named line clears the first line.
TEST(ModemEditForm, AllOperatorsAndNamedOperatorsAreNeverMarkedTogether) {
    using Marks = std::vector<bool>;
    EXPECT_EQ(OperatorMarksAfterClick({true, true, false, true}, 0), (Marks{true, false, false, false}));
    EXPECT_EQ(OperatorMarksAfterClick({true, true, false, false}, 1), (Marks{false, true, false, false}));
    EXPECT_EQ(OperatorMarksAfterClick({false, true, true, false}, 2), (Marks{false, true, true, false}));
    // Here index 1 was just unmarked, so the result equals the input.
    EXPECT_EQ(OperatorMarksAfterClick({false, false, true, false}, 1), (Marks{false, false, true, false}))
        << "clearing a mark changes no other";
    // A single-line list whose only line is marked stays as it is.
    EXPECT_EQ(OperatorMarksAfterClick({true}, 0), (Marks{true}));
}

// The looks are compared whole, field by field in declaration order.
TEST(ModemEditForm, EachAttachmentShowsItsControls) {
    const ModemEditKindLook serial = ModemEditKindSwitch(kSerialModem);
    EXPECT_EQ(serial, (ModemEditKindLook{"Подключение:", true, "Прямое", "COM Порт:", true, false, true, true}));
    const ModemEditKindLook tcp = ModemEditKindSwitch(kTcpModem);
    EXPECT_EQ(tcp, (ModemEditKindLook{"TCP/IP адрес:", false, "", "Порт:", false, true, false, false}));
    // Only the exact word "TCP_IP" gives the TCP/IP kind; "DIRECT" and any unknown word fall back
    // to serial.
    EXPECT_EQ(ModemEditKindOf("TCP_IP"), kTcpModem);
    EXPECT_EQ(ModemEditKindOf("DIRECT"), kSerialModem);
    EXPECT_EQ(ModemEditKindOf("anything"), kSerialModem);
}

TEST(ModemEditForm, AnExistingEntryFillsTheControlsUntilItsFieldsEnd) {
    // Flags "IN" give tone and rtsCts false; "мтс" matches "МТС" and "\"Теле 2\"" is unquoted to
    // match "Теле 2", while "Ушедший" has no line and so marks nothing.
    const Fields tcp{"TCP_IP", "10.0.0.7:4001", "Модем", "0", "1", "мтс,\"Теле 2\",Ушедший", "22", "6",
                     "AT&F", "19200", "IN"};
    ModemEditFilling filling = FillModemEdit(tcp, kLines);
    EXPECT_EQ(filling.comment, "Модем");
    EXPECT_EQ(filling.initString, "AT&F");
    EXPECT_EQ(filling.tcpPort, "4001");
    EXPECT_EQ(filling.speed, "19200");
    EXPECT_EQ(filling.tone, false);
    EXPECT_EQ(filling.rtsCts, false);
    EXPECT_EQ(filling.address, "10.0.0.7");
    EXPECT_EQ(filling.hours, (EntryHours{22, 6}));
    EXPECT_EQ(filling.marks, (std::vector<bool>{false, true, true, false}))
        << "names match without regard to case; a name no longer listed is dropped";

    // A serial entry has no colon in its address, so tcpPort takes "10001" and the whole field
    // "COM4" becomes the address.
    const Fields any{"DIRECT", "COM4", "М", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "9600", "TR"};
    filling = FillModemEdit(any, kLines);
    EXPECT_EQ(filling.address, "COM4");
    EXPECT_EQ(filling.tcpPort, "10001");
    EXPECT_EQ(filling.tone, true);
    EXPECT_EQ(filling.rtsCts, true);
    EXPECT_EQ(filling.marks, (std::vector<bool>{true, false, false, false}));

    Fields gone = any;
    gone[5] = "Ушедший";
    // No operator name matches, so no line is marked, not even the any-operator line.
    EXPECT_EQ(FillModemEdit(gone, kLines).marks, (std::vector<bool>(4, false))) << "OK will then ask for an operator";

    Fields shortFlags = any;
    // With one flag letter, tone is still filled but rtsCts is not, and address, hours and marks
    // stay unfilled too, so they are filled after the flags and filling stops at the first missing
    // value.
    shortFlags[10] = "T";
    filling = FillModemEdit(shortFlags, kLines);
    EXPECT_EQ(filling.tone, true);
    EXPECT_EQ(filling.rtsCts, std::nullopt);
    EXPECT_EQ(filling.address, std::nullopt);
    EXPECT_EQ(filling.hours, std::nullopt);
    EXPECT_EQ(filling.marks, std::nullopt);

    // With no flag letters, speed is still filled but tone is not, so speed is filled before the
    // flags.
    shortFlags[10] = "";
    filling = FillModemEdit(shortFlags, kLines);
    EXPECT_EQ(filling.speed, "9600");
    EXPECT_EQ(filling.tone, std::nullopt);
}
