/*
 * Lists serial ports by scanning sysfs class/tty: ttyS entries need a device and a UART type other
 * than 0, while ttyUSB and ttyACM entries need only a device. Paths are sorted as strings, so
 * /dev/ttyS10 sorts before /dev/ttyS2.
 */
#include "platform/serial_ports.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool HasDevice(const fs::path& tty) {
    std::error_code error;
    return fs::exists(tty / "device", error);
}

// The kernel lists every possible 8250 port; only those with a UART found have a type.
bool IsRealUart(const fs::path& tty) {
    std::ifstream typeFile(tty / "type");
    int type = 0;
    // A missing or unreadable type file fails the extraction and counts as no UART.
    return typeFile >> type && type != 0;
}

}  // namespace

std::vector<std::string> ListSerialPorts(const std::string& sysfsRoot) {
    std::vector<std::string> ports;
    std::error_code error;
    // An unreadable class folder gives an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(sysfsRoot) / "class" / "tty", error)) {
        const std::string name = entry.path().filename().string();
        const bool serial = name.starts_with("ttyS") ? HasDevice(entry.path()) && IsRealUart(entry.path())
                                                     : (name.starts_with("ttyUSB") || name.starts_with("ttyACM")) &&
                                                           HasDevice(entry.path());
        if (serial) ports.push_back("/dev/" + name);
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

}  // namespace platform
