#pragma once
// One device as the poll-by-list window hands it to the reading window, which reads it only
// while it is built.

#include <cstdint>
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
    uint8_t GateNumber = 0;
    std::string DeviceType;
};
