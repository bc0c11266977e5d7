/*
 * Finds the operator item for a name and builds the eight fields of a current-values list entry
 * for a device.
 */
#include "app/logic/read_device_entry.h"

#include "app/logic/read_window_layout.h"
#include "platform/text_case.h"

int OperatorItemFor(const std::vector<std::string>& items, const std::string& name) {
    // An empty name or no case-insensitive match gives item 0; when names repeat, the first match
    // wins.
    if (name.empty()) return 0;
    for (size_t item = 0; item < items.size(); ++item) {
        if (platform::EqualIgnoringCase(items[item], name)) return static_cast<int>(item);
    }
    return 0;
}

std::vector<std::string> CurrentValuesEntry(int connectType, const std::string& number, const std::string& comment,
                                            const std::string& gateText, const std::string& operatorName) {
    // Any kind other than direct and TCP/IP is written as MODEM.
    const char* connection = connectType == kKindDirect ? "DIRECT" : connectType == kKindTcp ? "TCP_IP" : "MODEM";
    return {connection, number, comment, gateText, "1", operatorName, "0", "24"};
}
