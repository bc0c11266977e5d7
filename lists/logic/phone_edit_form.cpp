/*
 * Turns the device editor's control contents into a 10-field device entry for the three connection
 * kinds, and an existing entry back into control values. CheckPhoneEntry runs the checks of "Ok"
 * in order and builds the entry only when all of them pass, so BuildEntry can dereference the
 * gateway number, the type and the group. FillPhoneEdit reads an entry field by field into
 * optional values, and PhoneEditKindSwitch gives what each kind shows.
 */
#include "lists/logic/phone_edit_form.h"

#include "storage/dial_list_entry.h"
#include "storage/list_entry_texts.h"

namespace {

PhoneEditRefusal Refuse(const char* text, PhoneEditControl focus) { return {text, kInputErrorCaption, focus}; }

PhoneEditRefusal GateRefusal() {
    return Refuse("Вы ввели неправильное число. Должно быть от 0 до 255", PhoneEditControl::GateNumberEdit);
}

std::optional<PhoneEditRefusal> CheckControls(const PhoneEditForm& form) {
    // Every kind needs the dial edit. The message asks for a TCP/IP address, or a telephone number
    // for a serial line or a modem.
    if (form.dialNumber.empty())
        return Refuse(form.kind == kTcpDevice ? "Введите адрес TCP/IP" : "Введите номер телефона",
                      PhoneEditControl::DialNumEdit);
    // The port box holds the serial port for a direct device and the operator for a modem. A TCP
    // device uses the port edit instead and skips this check.
    if (form.kind != kTcpDevice && form.portBox.empty())
        return Refuse(form.kind == kModemDevice ? "Укажите оператора"
                                                : "Введите название последовательного порта (например COM1)",
                      PhoneEditControl::PortNameComboBox);
    if (form.comment.empty()) return Refuse("Введите коментарий", PhoneEditControl::CommentEdit);
    if (form.gateNumber.empty()) return Refuse("Введите номер шлюза", PhoneEditControl::GateNumberEdit);
    // BuildEntry dereferences this parse, so it must succeed before the entry is built.
    if (!DialListEntry::ParseGatewayNumber(form.gateNumber)) return GateRefusal();
    if (std::optional<HourRefusal> hours = CheckHours(form.hourBegin, form.hourEnd))
        return Refuse(hours->text.c_str(),
                      hours->atBegin ? PhoneEditControl::HourIntervalBegEdit : PhoneEditControl::HourIntervalEndEdit);
    if (!form.deviceType) return Refuse("Укажите тип прибора", PhoneEditControl::DeviceTypeComboBox);
    if (!form.group)
        return Refuse("Укажите группу, которой принадлежит этот прибор", PhoneEditControl::GroupComboBox);
    return std::nullopt;
}

std::vector<std::string> BuildEntry(const PhoneEditForm& form) {
    // The array is indexed by the kind (0 direct, 1 modem, 2 TCP/IP), so the kind must be one of
    // the three enum values.
    static constexpr std::string_view kConnections[] = {list_texts::kDirect, list_texts::kModem, list_texts::kTcpIp};
    // A serial line stores the port, a modem stores the telephone number, and TCP/IP joins address
    // and port with a colon, so "host" and "10001" give "host:10001".
    const std::string address = form.kind == kDirectDevice ? form.portBox
                                : form.kind == kModemDevice ? form.dialNumber
                                                            : form.dialNumber + ":" + form.tcpPort;
    // The operator field holds the chosen operator only for a modem; the other kinds get the
    // any-operator text.
    return {std::string(kConnections[form.kind]),
            address,
            form.comment,
            std::to_string(*DialListEntry::ParseGatewayNumber(form.gateNumber)),
            std::string(list_texts::kEnabled),
            form.kind == kModemDevice ? form.portBox : std::string(list_texts::kAnyOperator),
            std::to_string(NumberOr(form.hourBegin, -1)),
            std::to_string(NumberOr(form.hourEnd, -1)),
            *form.deviceType,
            *form.group};
}

}  // namespace

int PhoneEditKindOf(const std::string& connection) {
    if (connection == list_texts::kModem) return kModemDevice;
    if (connection == list_texts::kTcpIp) return kTcpDevice;
    return kDirectDevice;
}

PhoneEditKindLook PhoneEditKindSwitch(int kind, const std::vector<std::string>& serialPorts,
                                      const std::vector<std::string>& operators) {
    if (kind == kTcpDevice) return {"TCP/IP адрес:", false, "", "Порт:", true, false, false, false, "", {}, -1};
    if (kind == kModemDevice) {
        // The any-operator text comes first and is selected, followed by the operators in the
        // order given.
        std::vector<std::string> items{std::string(list_texts::kAnyOperator)};
        items.insert(items.end(), operators.begin(), operators.end());
        return {"Телефон:", false, "", "Оператор:", false, true, false, false,
                "Если оператор задан и eсли есть модемы, обслуживающие этого оператора, то для связи будут "
                "использованы только они",
                items, 0};
    }
    // A serial line selects the first port when there is one, and -1 when the list is empty.
    return {"Телефон:", true, kDirectPlaceholder, "COM Порт:", false, true, true, true,
            "Укажите последовательный порт, к которому подключен прибор", serialPorts, serialPorts.empty() ? -1 : 0};
}

std::variant<PhoneEditRefusal, std::vector<std::string>> CheckPhoneEntry(const PhoneEditForm& form) {
    if (std::optional<PhoneEditRefusal> refusal = CheckControls(form)) return *refusal;
    return BuildEntry(form);
}

PhoneGateNumberCheck CheckGateNumber(const std::string& text) {
    // For example, "" stays "", "12" passes as "12", "300" comes back as "300" with the refusal,
    // and "x" comes back as "-1" with it.
    if (text.empty()) return {text, std::nullopt};
    if (const std::optional<int> gate = DialListEntry::ParseGatewayNumber(text)) return {std::to_string(*gate), std::nullopt};
    // The field then shows what it was read as, -1 for a text that is no number.
    return {std::to_string(NumberOr(text, -1)), GateRefusal()};
}

PhoneEditFilling FillPhoneEdit(int kind, const std::vector<std::string>& entry, const PhoneEditItems& items) {
    PhoneEditFilling filling;
    const std::string* addressField = FieldIfPresent(entry, DialListEntry::kAddress);
    if (!addressField) return filling;
    const SplitAddress split = SplitEntryAddress(*addressField);
    const std::string* comment = FieldIfPresent(entry, DialListEntry::kComment);
    if (!comment) return filling;
    filling.comment = *comment;
    const std::string* gate = FieldIfPresent(entry, DialListEntry::kGateway);
    if (!gate) return filling;
    filling.gateNumber = *gate;
    // Only a modem reads the operator field. An operator not among the box's items selects item 0,
    // the any-operator line that PhoneEditKindSwitch puts first.
    if (kind == kModemDevice) {
        const std::string* op = FieldIfPresent(entry, DialListEntry::kOperator);
        if (!op) return filling;
        const int index = ItemIndex(items.portBox, *op);
        filling.operatorIndex = index >= 0 ? index : 0;
    }
    filling.tcpPort = split.port;
    filling.address = split.address;
    const std::string* begin = FieldIfPresent(entry, DialListEntry::kBeginHour);
    const std::string* end = FieldIfPresent(entry, DialListEntry::kEndHour);
    if (!begin || !end) return filling;
    filling.hours = HoursFromEntry(*begin, *end);
    const std::string* type = FieldIfPresent(entry, DialListEntry::kDeviceType);
    if (!type) return filling;
    // A type or group not among the items gives -1, so no item is selected.
    filling.deviceTypeIndex = ItemIndex(items.deviceTypes, *type);
    const std::string* group = FieldIfPresent(entry, DialListEntry::kGroup);
    if (!group) return filling;
    filling.groupIndex = ItemIndex(items.groups, *group);
    return filling;
}
