// Listing the machine's serial ports from a sysfs tree laid out as the kernel does.

#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include "support/sysfs_tree.h"

namespace {

using Ports = std::vector<std::string>;

// Listed: UARTs with a nonzero type, and USB ttys. Dropped: virtual ttys, type-0 slots, a tty
// without a device, one without a type, and other drivers' names such as ttySAC0 or ttyUSBx. The
// expected list is not plain string order: ttyS ports come in numeric order (ttyS2 before ttyS10),
// then ttyUSB, then ttyACM.
TEST_F(SysfsTree, SerialPortsAreUartsWithAChipAndUsbAdaptersAndModems) {
    AddTty("tty0", "devices/virtual/tty/tty0");
    AddTty("ptmx", "devices/virtual/tty/ptmx");
    AddUart("ttyS0", "devices/pnp0/00:05", 4);
    AddUart("ttyS10", "devices/pnp0/00:06", 4);
    AddUart("ttyS2", "devices/pnp0/00:07", 4);
    AddUart("ttyS1", "devices/platform/serial8250", 0);  // placeholder: no chip
    AddUart("ttyS3", "devices/platform/serial8250", 0);
    AddUsbTty("ttyUSB0", "1-1", "1a86", "7523");
    AddUsbTty("ttyACM0", "1-2", "0483", "5740");
    AddTty("ttyS4", "devices/virtual/tty/ttyS4");          // no device behind it
    AddDeviceTty("ttyS5", "devices/platform/odd");         // no UART type given
    AddDeviceTty("ttySAC0", "devices/platform/soc-uart");  // another driver's naming
    AddDeviceTty("ttyUSBx", "devices/platform/odd2");
    EXPECT_EQ(platform::ListSerialPorts(Root()),
              (Ports{"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyACM0"}));
}

// A tree whose only ttyS is a type-0 placeholder, and a root that does not exist, both give an
// empty list rather than an error.
TEST_F(SysfsTree, NoTreeOrNoPortGivesNoPort) {
    AddTty("tty0", "devices/virtual/tty/tty0");
    AddUart("ttyS0", "devices/platform/serial8250", 0);
    EXPECT_EQ(platform::ListSerialPorts(Root()), Ports{});
    EXPECT_EQ(platform::ListSerialPorts(Root() + "/absent"), Ports{});
}

TEST_F(SysfsTree, TtysAreListedInNameOrderWithTheirFolders) {
    AddUsbTty("ttyUSB1", "1-4", "1a86", "7523");
    AddTty("tty0", "devices/virtual/tty/tty0");
    // A dangling link is no tty.
    std::filesystem::create_directory_symlink("../../devices/gone", root_ / "class" / "tty" / "ttyUSB9");
    // ttys come sorted by name. Each folder, and devicesRoot, is the canonical path reached
    // through the class links, so the dangling ttyUSB9 link is left out.
    const platform::SysfsTtys tree = platform::ListSysfsTtys(Root());
    EXPECT_EQ(tree.devicesRoot, std::filesystem::canonical(root_ / "devices"));
    ASSERT_EQ(tree.ttys.size(), 2u);
    EXPECT_EQ(tree.ttys[0].name, "tty0");
    EXPECT_EQ(tree.ttys[0].folder, std::filesystem::canonical(root_ / "devices/virtual/tty/tty0"));
    EXPECT_EQ(tree.ttys[1].name, "ttyUSB1");
    EXPECT_EQ(tree.ttys[1].folder, std::filesystem::canonical(root_ / "devices/pci0000:00/usb1/1-4/1-4:1.0/tty/ttyUSB1"));
}

}  // namespace
