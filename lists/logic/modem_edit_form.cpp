/*
 * Turns the modem editor's control contents into an 11-field modem entry, and an existing entry
 * back into control values. CheckModemEntry runs the checks of "Ok" in a fixed order, stops at the
 * first refusal with the control to focus, and builds the entry only when every check passes.
 * FillModemEdit reads an entry step by step into optional values. The operator marks are tied to
 * the operators field through the first line "Все" and the quoted "Не важно".
 */
#include "lists/logic/modem_edit_form.h"

#include <algorithm>

#include "platform/text_case.h"
#include "storage/comma_text.h"

namespace {

constexpr const char* kSpeedCaption = "OPTIONS";
constexpr int kSpeedStep = 2400;

ModemEditRefusal Refuse(const std::string& text, ModemEditControl focus, const char* caption = kInputErrorCaption) {
    return {text, caption, focus};
}

std::optional<ModemEditRefusal> CheckControls(const ModemEditForm& form) {
    if (form.dialNumber.empty()) return Refuse("Введите адрес TCP/IP", ModemEditControl::DialNumEdit);
    if (form.kind == kSerialModem && form.portBox.empty())
        return Refuse("Введите название последовательного порта (например COM1)", ModemEditControl::PortNameComboBox);
    if (form.comment.empty()) return Refuse("Введите коментарий", ModemEditControl::CommentEdit);
    if (form.initString.empty()) return Refuse("Введите строку инициализации", ModemEditControl::ModemInitStringEdit);
    // A speed that is no number reads as 0 and is refused along with zero. 19200 passes as 8 ×
    // 2400; 10000 is refused.
    const int speed = NumberOr(form.speed, 0);
    if (speed == 0 || speed % kSpeedStep != 0)
        return Refuse("Скорость должна быть кратна 2400. Например 19200,38400,57600,115200",
                      ModemEditControl::SpeedEdit, kSpeedCaption);
    if (std::optional<HourRefusal> hours = CheckHours(form.hourBegin, form.hourEnd))
        return Refuse(hours->text,
                      hours->atBegin ? ModemEditControl::HourIntervalBegEdit : ModemEditControl::HourIntervalEndEdit);
    // At least one line must be marked. "Все" counts, so a list with only its first line marked
    // passes.
    if (std::find(form.marks.begin(), form.marks.end(), true) == form.marks.end())
        return Refuse("Задайте требуемого оператора или поставьте пометку на первой строке, если подбирать модем под "
                      "нужного оператора не требуется",
                      ModemEditControl::OperatorsCheckListBox);
    return std::nullopt;
}

std::string OperatorsField(const ModemEditForm& form) {
    // A mark on the first line wins over any named marks and gives the quoted "Не важно".
    // Otherwise the marked lines from index 1 on are joined, up to the shorter of the two lists.
    if (!form.marks.empty() && form.marks[0]) return AnyOperatorField();
    std::vector<std::string> names;
    for (size_t i = 1; i < form.operators.size() && i < form.marks.size(); ++i)
        if (form.marks[i]) names.push_back(form.operators[i]);
    return storage::FieldsToCommaText(names);
}

std::vector<std::string> BuildEntry(const ModemEditForm& form) {
    const bool serial = form.kind == kSerialModem;
    // The first letter is 'T' when tone is set, else 'I'. The second is 'R' only for a serial
    // modem with RTS/CTS checked, so a TCP modem always gets 'N'.
    std::string flags{form.tone ? 'T' : 'I', serial && form.rtsCts ? 'R' : 'N'};
    // The hours are written as read; a text that is no number would be stored as -1, but
    // CheckControls has already refused it.
    return {serial ? "DIRECT" : "TCP_IP",
            serial ? form.portBox : form.dialNumber + ":" + form.tcpPort,
            form.comment,
            "0",
            "1",
            OperatorsField(form),
            std::to_string(NumberOr(form.hourBegin, -1)),
            std::to_string(NumberOr(form.hourEnd, -1)),
            form.initString,
            form.speed,
            flags};
}

// The marks an operators field gives the lines of the list: "Все" alone for any operator,
// else each listed name found among the lines without regard to case.
std::vector<bool> MarksOf(const std::string& field, const std::vector<std::string>& lines) {
    std::vector<bool> marks(lines.size(), false);
    if (field == AnyOperatorField()) {
        if (!marks.empty()) marks[0] = true;
        return marks;
    }
    // Each name is compared with every line, the first included, and marks every line it matches.
    // A name found on no line is dropped.
    for (const std::string& name : storage::CommaTextToFields(field))
        for (size_t i = 0; i < lines.size(); ++i)
            if (platform::EqualIgnoringCase(lines[i], name)) marks[i] = true;
    return marks;
}

}  // namespace

std::string AnyOperatorField() { return std::string("\"") + kAnyOperator + "\""; }

int ModemEditKindOf(const std::string& connection) { return connection == "TCP_IP" ? kTcpModem : kSerialModem; }

ModemEditKindLook ModemEditKindSwitch(int kind) {
    if (kind == kTcpModem) return {"TCP/IP адрес:", false, "", "Порт:", false, true, false, false};
    return {"Подключение:", true, kDirectPlaceholder, "COM Порт:", true, false, true, true};
}

std::vector<bool> OperatorMarksAfterClick(std::vector<bool> marks, size_t clicked) {
    if (clicked >= marks.size() || !marks[clicked]) return marks;
    if (clicked == 0)
        std::fill(marks.begin() + 1, marks.end(), false);
    else
        marks[0] = false;
    return marks;
}

std::variant<ModemEditRefusal, std::vector<std::string>> CheckModemEntry(const ModemEditForm& form) {
    if (std::optional<ModemEditRefusal> refusal = CheckControls(form)) return *refusal;
    return BuildEntry(form);
}

ModemEditFilling FillModemEdit(const std::vector<std::string>& entry, const std::vector<std::string>& operatorLines) {
    ModemEditFilling filling;
    // Fields are read in the order the controls fill: 1 and 2, then 8, 9 and 10, then 6 and 7,
    // then 5. The first missing field ends the filling, so an entry of 9 fields yields only the
    // comment, the init string and the TCP port.
    const std::string* addressField = EntryField(entry, 1);
    const std::string* comment = EntryField(entry, 2);
    if (!addressField || !comment) return filling;
    const SplitAddress split = SplitEntryAddress(*addressField);
    filling.comment = *comment;
    const std::string* init = EntryField(entry, 8);
    if (!init) return filling;
    filling.initString = *init;
    filling.tcpPort = split.port;
    const std::string* speed = EntryField(entry, 9);
    if (!speed) return filling;
    filling.speed = *speed;
    const std::string* flags = EntryField(entry, 10);
    if (!flags || flags->empty()) return filling;
    filling.tone = (*flags)[0] == 'T';
    // A one-letter flags field sets only the tone. The address, hours and marks then stay unset.
    if (flags->size() < 2) return filling;
    filling.rtsCts = (*flags)[1] == 'R';
    filling.address = split.address;
    const std::string* begin = EntryField(entry, 6);
    const std::string* end = EntryField(entry, 7);
    if (!begin || !end) return filling;
    filling.hours = HoursFromEntry(*begin, *end);
    const std::string* operators = EntryField(entry, 5);
    if (!operators) return filling;
    filling.marks = MarksOf(*operators, operatorLines);
    return filling;
}
