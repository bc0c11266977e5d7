#pragma once
// The device entry editor without its widgets: what each connection kind shows, how an
// existing entry fills the controls, the check of the gateway number when its edit is left,
// and the checks of "Ok" with the entry they build.
//
// "Ok" checks the controls in a fixed order and names the first refusal with the control to
// correct; when every check passes it gives the 10 fields of the device entry. The gateway
// number is checked against 0..255 there as well, not only when its edit is left, so a number
// the device would never answer to cannot reach the list.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/logic/input_refusal.h"
#include "lists/logic/entry_editing.h"

enum class PhoneEditControl {
    DialNumEdit,
    PortNameComboBox,
    CommentEdit,
    GateNumberEdit,
    HourIntervalBegEdit,
    HourIntervalEndEdit,
    DeviceTypeComboBox,
    GroupComboBox,
};
using PhoneEditRefusal = InputRefusal<PhoneEditControl>;

// 0 serial line, 1 modem, 2 TCP/IP.
enum PhoneEditKind { kDirectDevice = 0, kModemDevice = 1, kTcpDevice = 2 };

// The kind of an existing entry, from its field 0.
int PhoneEditKindOf(const std::string& connection);

// What the kind switch puts in the controls.
struct PhoneEditKindLook {
    std::string numberLabel;
    bool dialNumReadOnly;
    std::string dialNumText;
    std::string portLabel;
    bool tcpPortShown;  // MaskPortNum, with "10001"
    bool portBoxShown;  // PortNameComboBox in its place
    bool portBoxEditable;
    bool portBoxSorted;
    std::string portBoxHint;
    std::vector<std::string> portBoxItems;
    int portBoxSelected;  // -1: none
    bool operator==(const PhoneEditKindLook&) const = default;
};
PhoneEditKindLook PhoneEditKindSwitch(int kind, const std::vector<std::string>& serialPorts,
                                      const std::vector<std::string>& operators);

// The controls' contents as "Ok" reads them.
struct PhoneEditForm {
    int kind = kDirectDevice;
    std::string dialNumber;
    std::string portBox;  // the port (serial line) or the operator (modem)
    std::string tcpPort;
    std::string comment;
    std::string gateNumber;
    std::string hourBegin = "0";
    std::string hourEnd = "24";
    std::optional<std::string> deviceType;  // the item selected, none when no item is
    std::optional<std::string> group;
};

std::variant<PhoneEditRefusal, std::vector<std::string>> CheckPhoneEntry(const PhoneEditForm& form);

// Leaving the gateway edit: an empty edit stays as it is; any other text becomes the number it
// reads as (-1 when it is none), refused when outside 0..255.
struct PhoneGateNumberCheck {
    std::string text;
    std::optional<PhoneEditRefusal> refusal;
};
PhoneGateNumberCheck CheckGateNumber(const std::string& text);

// What an existing entry shows, in the order the controls are filled. An entry too short for
// a step ends the filling there: that step and every later one stay empty.
struct PhoneEditFilling {
    std::optional<std::string> comment;
    std::optional<std::string> gateNumber;
    std::optional<int> operatorIndex;  // modem: the item of the operator box, the first when absent
    std::optional<std::string> tcpPort;
    std::optional<std::string> address;  // into the address edit (modem, TCP/IP) or the port box
    std::optional<EntryHours> hours;
    std::optional<int> deviceTypeIndex;  // -1: none selected
    std::optional<int> groupIndex;
};

// The items the filling selects among.
struct PhoneEditItems {
    std::vector<std::string> portBox;
    std::vector<std::string> deviceTypes;
    std::vector<std::string> groups;
};
PhoneEditFilling FillPhoneEdit(int kind, const std::vector<std::string>& entry, const PhoneEditItems& items);
