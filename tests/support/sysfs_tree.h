#pragma once
// A sysfs tree built the way the kernel lays it out, in a temporary folder: class/tty holds
// relative links into the devices folder; a tty with a device behind it has a "device" link to
// that device; a UART port has its "type"; a USB device names its vendor and product.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

class SysfsTree : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_ / "class" / "tty");
        std::filesystem::create_directories(root_ / "devices");
    }

    // A tty with no device behind it (a virtual console, a pseudo-terminal master).
    void AddTty(const std::string& name, const std::filesystem::path& ttyFolder) {
        std::filesystem::create_directories(root_ / ttyFolder);
        std::filesystem::create_directory_symlink(std::filesystem::path("..") / ".." / ttyFolder,
                                                  root_ / "class" / "tty" / name);
    }

    // A tty at <device>/tty/<name>, with its device link.
    void AddDeviceTty(const std::string& name, const std::filesystem::path& device) {
        const std::filesystem::path ttyFolder = device / "tty" / name;
        AddTty(name, ttyFolder);
        std::filesystem::create_directory_symlink(std::filesystem::path("..") / "..", root_ / ttyFolder / "device");
    }

    // A UART port of the given type (0: a placeholder without a chip).
    void AddUart(const std::string& name, const std::filesystem::path& device, int type) {
        AddDeviceTty(name, device);
        std::ofstream(root_ / device / "tty" / name / "type") << type << "\n";
    }

    // A tty on a USB device: devices/pci0000:00/usb1/<port>/<port>:1.0/tty/<name>.
    void AddUsbTty(const std::string& name, const std::string& port, const std::string& vendor,
                   const std::string& product) {
        const std::filesystem::path device = std::filesystem::path("devices") / "pci0000:00" / "usb1" / port;
        std::filesystem::create_directories(root_ / device);
        std::ofstream(root_ / device / "idVendor") << vendor << "\n";
        std::ofstream(root_ / device / "idProduct") << product << "\n";
        AddDeviceTty(name, device / (port + ":1.0"));
    }

    std::string Root() const { return root_.string(); }

    TempFolder temp_;
    const std::filesystem::path root_ = temp_.Path() / "sys";
};
