#pragma once
// Finding the archiver on USB: it shows up as a serial tty (a CDC ACM port) whose USB device
// has vendor 0483 and product 5740. Only devices present now are listed under sysfs, so an
// archiver that was attached once but is gone is never found.

#include <string>

// The device path ("/dev/ttyACM0") of the first such tty in name order, or an empty text.
// sysfsRoot lets a test point the search at a tree of its own.
std::string FindArchiverUsbPort(const std::string& sysfsRoot = "/sys");
