#pragma once
// The modem entry editor without its widgets: what each way of attaching the modem shows, how
// an existing entry fills the controls, the rule of the operator marks ("Все" against named
// operators), and the checks of "Ok" with the entry they build.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/logic/input_refusal.h"
#include "lists/logic/entry_editing.h"

enum class ModemEditControl {
    DialNumEdit,
    PortNameComboBox,
    CommentEdit,
    ModemInitStringEdit,
    SpeedEdit,
    HourIntervalBegEdit,
    HourIntervalEndEdit,
    OperatorsCheckListBox,
};
using ModemEditRefusal = InputRefusal<ModemEditControl>;

// 0 serial port, 2 TCP/IP (items 0 and 1 of the choice).
enum ModemEditKind { kSerialModem = 0, kTcpModem = 2 };

// The first line of the operator list: every operator.
inline constexpr const char* kAllOperators = "Все";
// A modem's operators field when it serves every operator: "Не важно" between double quotes.
std::string AnyOperatorField();

int ModemEditKindOf(const std::string& connection);

// What the switch of the attachment puts in the controls.
struct ModemEditKindLook {
    std::string numberLabel;
    bool dialNumReadOnly;
    std::string dialNumText;
    std::string portLabel;
    bool portBoxShown;   // with the serial ports
    bool tcpPortShown;   // with "10001"
    bool speedShown;     // hidden, the speed edit holds "19200"
    bool rtsCtsShown;    // hidden, the box is unchecked
    bool operator==(const ModemEditKindLook&) const = default;
};
ModemEditKindLook ModemEditKindSwitch(int kind);

// The marks of the operator list after the user set (or cleared) the mark of one line: a
// named operator clears "Все", "Все" clears every named operator.
std::vector<bool> OperatorMarksAfterClick(std::vector<bool> marks, size_t clicked);

// The controls' contents as "Ok" reads them.
struct ModemEditForm {
    int kind = kSerialModem;
    std::string dialNumber;
    std::string portBox;
    std::string tcpPort;
    std::string comment;
    std::string initString;
    std::string speed;
    bool tone = true;
    bool rtsCts = true;
    std::string hourBegin = "0";
    std::string hourEnd = "24";
    std::vector<std::string> operators;  // the lines of the list, "Все" first
    std::vector<bool> marks;             // one per line
};

std::variant<ModemEditRefusal, std::vector<std::string>> CheckModemEntry(const ModemEditForm& form);

// What an existing entry shows, in the order the controls are filled. An entry too short for
// a step, or a flags field shorter than two letters, ends the filling there: the controls of
// that step and every later one keep what they showed.
struct ModemEditFilling {
    std::optional<std::string> comment;
    std::optional<std::string> initString;
    std::optional<std::string> tcpPort;
    std::optional<std::string> speed;
    std::optional<bool> tone;
    std::optional<bool> rtsCts;
    std::optional<std::string> address;  // into the address edit (TCP/IP) or the port box
    std::optional<EntryHours> hours;
    std::optional<std::vector<bool>> marks;  // one per line of the operator list
};
ModemEditFilling FillModemEdit(const std::vector<std::string>& entry, const std::vector<std::string>& operatorLines);
