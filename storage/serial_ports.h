#pragma once
// The machine's serial ports as the windows offer them wherever a port is chosen.

#include <string>

#include "storage/options_file.h"

// Clears the list and fills it with the device paths of the serial ports present
// (platform/serial_port_list.h); a null list is left alone. sysfsRoot is for tests.
void GetSerialPorts(StringList* list, const std::string& sysfsRoot = "/sys");
