#pragma once
// The texts that list entries hold in their fields, shared by the device and modem entries,
// the loaders and the editors.

#include <string_view>

namespace list_texts {

// Connection kind of a device, attachment of a modem.
constexpr std::string_view kDirect = "DIRECT";
constexpr std::string_view kModem = "MODEM";
constexpr std::string_view kTcpIp = "TCP_IP";

// The enabled flag: only exactly "1" is enabled.
constexpr std::string_view kEnabled = "1";
constexpr std::string_view kDisabled = "0";

// Operator of a device that any modem may call, and the one operator of a modem serving all.
constexpr std::string_view kAnyOperator = "Не важно";
constexpr std::string_view kDeviceType = "Кернум";
constexpr std::string_view kGeneralGroup = "Общая";

}  // namespace list_texts
