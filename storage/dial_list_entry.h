#pragma once
// A device of the device list ("DialList") or the current-data list ("CurDataList"): exactly
// 10 text fields, stored as one comma text per key. The device lists of the older format
// ("Direct", "Modem", "TCP_IP", "CurData") hold 6 fields and are converted on loading.

#include <cstddef>
#include <optional>
#include <string_view>

#include "storage/options_file.h"

struct DialListEntry {
    static constexpr size_t kFieldCount = 10;

    static constexpr size_t kConnectKind = 0;  // "DIRECT", "MODEM" or "TCP_IP"
    static constexpr size_t kAddress = 1;      // port name, telephone number, or address ":" port
    static constexpr size_t kComment = 2;
    static constexpr size_t kGateway = 3;    // decimal; 0 or empty: no gateway, 1..255 a gateway
    static constexpr size_t kEnabled = 4;    // "1" or "0"
    static constexpr size_t kOperator = 5;   // "Не важно" for any operator
    static constexpr size_t kBeginHour = 6;  // 0..23
    static constexpr size_t kEndHour = 7;    // 1..24, exclusive; not above the begin: through midnight
    static constexpr size_t kDeviceType = 8;
    static constexpr size_t kGroup = 9;  // "Общая" or a name of "GroupList"

    static constexpr int kLastGatewayNumber = 255;

    // The connection kind as the readers take it: 2 for "TCP_IP", 1 for "MODEM", else 0.
    static int ConnectType(const FieldList& entry);
    // The gateway number as the device list's order takes it; a text that is not a whole number
    // gives 0. Which gateway an entry names is GatewayOfField's to say.
    static int GatewayNumber(const FieldList& entry);
    // The one rule for a gateway number typed or stored: a whole number (as the settings file
    // writes them) of 0 to 255; nothing for any other text, the empty one included.
    static std::optional<int> ParseGatewayNumber(std::string_view text);
    // The gateway a stored field names: 0 (none) when it is empty, else as ParseGatewayNumber.
    // Nothing means the field names no gateway at all: a reader must not take it for one.
    static std::optional<int> GatewayOfField(std::string_view field);
    static bool IsEnabled(const FieldList& entry);

    // A device of the older format (6 fields) as a device entry: the prefix "Прямое:" of a direct
    // line's port dropped, any operator, the whole day, the one device type, the general group.
    static FieldList FromOldEntry(FieldList old);
};
