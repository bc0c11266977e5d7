#include "app/logic/gate_number_text.h"

#include "storage/dial_list_entry.h"

GateNumberCheck CheckGateNumberText(const std::string& text) {
    if (text.empty()) return {};
    const std::optional<int> value = DialListEntry::ParseGatewayNumber(text);
    if (!value) return {GateNumberCheck::Outcome::Refused, 0, {}};
    return {GateNumberCheck::Outcome::Accepted, *value, std::to_string(*value)};
}
