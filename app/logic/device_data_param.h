#pragma once
// One device as the poll-by-list window hands it to the reading window, which reads it only
// while it is built.

#include <string>

// Connection kinds of a device.
constexpr int kConnectSerial = 0;
constexpr int kConnectModem = 1;
constexpr int kConnectTcp = 2;

struct DeviceDataParam {
    int ConnectType = kConnectSerial;
    std::string Address;
    std::string Comment;
    std::string Operator;
    int BeginHour = 0;
    int EndHour = 24;
    // The gateway field as the device list stores it. Only a field that names a gateway by
    // DialListEntry::GatewayOfField (empty or 0: none) may be called; any other is the list's
    // fault, told and refused by whoever would call the device, never read as no gateway.
    std::string GateField;
    std::string DeviceType;
};
