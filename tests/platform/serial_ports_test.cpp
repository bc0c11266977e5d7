// The serial port list from a sysfs tree of the test's own: real UARTs and USB serial devices
// count, 8250 slots without a UART and ttys without a device do not.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/serial_ports.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

void MakeTty(const fs::path& root, const std::string& name, bool device, const char* type = nullptr) {
    const fs::path tty = root / "class" / "tty" / name;
    fs::create_directories(tty);
    if (device) fs::create_directories(tty / "device");
    if (type) std::ofstream(tty / "type") << type << "\n";
}

TEST(SerialPorts, OnlyTtysWithHardwareBehindThemAreListedSorted) {
    TempFolder sysfs;
    MakeTty(sysfs.Path(), "ttyS1", true, "4");
    MakeTty(sysfs.Path(), "ttyS0", true, "4");
    MakeTty(sysfs.Path(), "ttyS2", true, "0");   // a slot without a UART
    MakeTty(sysfs.Path(), "ttyUSB0", true);
    MakeTty(sysfs.Path(), "ttyACM3", true);
    MakeTty(sysfs.Path(), "ttyUSB9", false);     // gone
    MakeTty(sysfs.Path(), "tty5", true);         // a console
    MakeTty(sysfs.Path(), "ptmx", false);
    EXPECT_EQ(platform::ListSerialPorts(sysfs.Path().string()),
              (std::vector<std::string>{"/dev/ttyACM3", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}));
    EXPECT_TRUE(platform::ListSerialPorts((sysfs.Path() / "none").string()).empty());
}

}  // namespace
