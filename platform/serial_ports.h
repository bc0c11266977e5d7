#pragma once
// The machine's serial ports, offered wherever the user picks one: the ttys under class/tty of
// sysfs that have a device behind them, that is 8250 ports with a real UART (type not 0), USB
// serial adapters and USB modems. Paths as the line opens them ("/dev/ttyUSB0"), sorted.

#include <string>
#include <vector>

namespace platform {

// sysfsRoot lets a test point the search at a tree of its own.
std::vector<std::string> ListSerialPorts(const std::string& sysfsRoot = "/sys");

}  // namespace platform
