// Finding the archiver's tty in a sysfs tree built the way the kernel lays it out: class links
// into the devices folder, the USB identity two levels above the tty.

#include "protocol/archiver_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

class SysfsTree : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lorvenix-sysfs-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "class" / "tty");
        fs::create_directories(root_ / "devices");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A tty on a USB device: devices/pci0000:00/usb1/<port>/<port>:1.0/tty/<name>.
    void AddUsbTty(const std::string& name, const std::string& port, const std::string& vendor,
                   const std::string& product) {
        const fs::path device = fs::path("devices") / "pci0000:00" / "usb1" / port;
        fs::create_directories(root_ / device);
        std::ofstream(root_ / device / "idVendor") << vendor << "\n";
        std::ofstream(root_ / device / "idProduct") << product << "\n";
        AddTty(name, device / (port + ":1.0") / "tty" / name);
    }

    // A tty anywhere under devices, linked from class/tty as sysfs does (a relative link).
    void AddTty(const std::string& name, const fs::path& deviceFolder) {
        fs::create_directories(root_ / deviceFolder);
        fs::create_directory_symlink(fs::path("..") / ".." / deviceFolder, root_ / "class" / "tty" / name);
    }

    std::string Root() const { return root_.string(); }

    fs::path root_;
};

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
