#pragma once
// The machine's serial ports, the stand-in for the registry's list of COM ports: the ttys that
// sysfs lists under class/tty with a device behind them. Only devices present now are listed.
//
// sysfsRoot lets a test point the search at a tree of its own.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct SysfsTty {
    std::string name;               // "ttyUSB0"
    std::filesystem::path folder;   // the tty's own folder under devices, links resolved
};

struct SysfsTtys {
    std::filesystem::path devicesRoot;  // the devices folder, links resolved
    std::vector<SysfsTty> ttys;         // in name order
};

// Every tty of class/tty; nothing when the tree cannot be read.
SysfsTtys ListSysfsTtys(const std::string& sysfsRoot = "/sys");

// The device paths ("/dev/ttyS0") of the serial ports: ttyS ports with a UART behind them
// (the kernel keeps placeholders for absent ones, with UART type 0), and USB serial adapters
// (ttyUSB) and modems (ttyACM). Ordered by kind, then by number.
std::vector<std::string> ListSerialPorts(const std::string& sysfsRoot = "/sys");

}  // namespace platform
