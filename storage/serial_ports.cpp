/*
 * Fills a given list with the serial ports found under a sysfs root.
 */
#include "storage/serial_ports.h"

#include "platform/serial_port_list.h"

void GetSerialPorts(StringList* list, const std::string& sysfsRoot) {
    if (list != nullptr) *list = platform::ListSerialPorts(sysfsRoot);
}
