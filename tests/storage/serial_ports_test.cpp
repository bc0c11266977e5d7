// The port list that the windows offer comes from the machine's sysfs tree.

#include "storage/serial_ports.h"

#include <gtest/gtest.h>

#include "support/sysfs_tree.h"

namespace {

TEST_F(SysfsTree, GetSerialPortsReplacesTheListAndLeavesANullOneAlone) {
    AddUart("ttyS0", "devices/pnp0/00:05", 4);
    AddUsbTty("ttyUSB0", "1-1", "1a86", "7523");
    StringList ports{"COM7"};
    GetSerialPorts(&ports, Root());
    EXPECT_EQ(ports, (StringList{"/dev/ttyS0", "/dev/ttyUSB0"}));

    std::filesystem::remove_all(root_ / "class");
    GetSerialPorts(&ports, Root());
    EXPECT_TRUE(ports.empty());

    GetSerialPorts(nullptr, Root());  // nothing to fill, nothing happens
}

}  // namespace
