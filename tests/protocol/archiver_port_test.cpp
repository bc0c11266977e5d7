// Finding the archiver's tty in a sysfs tree built the way the kernel lays it out: class links
// into the devices folder, the USB identity two levels above the tty.

#include "protocol/archiver_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/sysfs_tree.h"

namespace fs = std::filesystem;

namespace {

TEST_F(SysfsTree, FindsTheTtyOfTheArchiversUsbDevice) {
    AddTty("tty0", "devices/virtual/tty/tty0");
    AddTty("ttyS0", "devices/platform/serial8250/tty/ttyS0");
    AddUsbTty("ttyUSB0", "1-1", "1a86", "7523");
    AddUsbTty("ttyACM0", "1-2", "0483", "5741");  // same vendor, other product
    AddUsbTty("ttyACM1", "1-3", "0483", "5740");
    EXPECT_EQ(FindArchiverUsbPort(Root()), "/dev/ttyACM1");
}

TEST_F(SysfsTree, NoArchiverAttachedGivesNothing) {
    AddTty("tty0", "devices/virtual/tty/tty0");
    AddUsbTty("ttyUSB0", "1-1", "1a86", "7523");
    EXPECT_EQ(FindArchiverUsbPort(Root()), "");
}

TEST_F(SysfsTree, IdentityOutsideTheDevicesFolderIsNotLookedAt) {
    // A vendor file above the devices folder must not make every tty an archiver.
    std::ofstream(root_ / "idVendor") << "0483\n";
    std::ofstream(root_ / "idProduct") << "5740\n";
    AddTty("ttyS0", "devices/platform/serial8250/tty/ttyS0");
    EXPECT_EQ(FindArchiverUsbPort(Root()), "");
}

TEST_F(SysfsTree, MissingTreeGivesNothing) {
    EXPECT_EQ(FindArchiverUsbPort((root_ / "absent").string()), "");
    fs::remove_all(root_ / "class");
    EXPECT_EQ(FindArchiverUsbPort(Root()), "");
}

}  // namespace
