/*
 * Checks typed gateway numbers and turns a device list's gateway field into the text shown and the
 * fault told, both by DialListEntry's parsing rules.
 */
#include "app/logic/gate_number_text.h"

#include <optional>

#include "storage/dial_list_entry.h"

GateNumberCheck CheckGateNumberText(const std::string& text) {
    if (text.empty()) return {};
    const std::optional<int> value = DialListEntry::ParseGatewayNumber(text);
    if (!value) return {GateNumberCheck::Outcome::Refused, 0, {}};
    // The text is rebuilt from the parsed number, so the field shows the plain form.
    return {GateNumberCheck::Outcome::Accepted, *value, std::to_string(*value)};
}

std::string ListedGateText(const std::string& field) {
    const std::optional<int> gate = DialListEntry::GatewayOfField(field);
    return gate ? std::to_string(*gate) : field;
}

std::string ListedGateFault(const std::string& field) {
    if (DialListEntry::GatewayOfField(field)) return "";
    return "Ошибка в списке приборов: номер шлюза \"" + field + "\" должен быть от 0 до 255";
}

std::string GateNumberRefusedText(const std::string& shown, const std::string& listedField) {
    // The list's fault applies only while the field shows the listed text exactly. A listed field
    // that names a gateway has no fault and falls through to the typed-number message.
    if (shown == listedField) {
        if (std::string fault = ListedGateFault(listedField); !fault.empty()) return fault;
    }
    return kGateNumberRefusedText;
}
