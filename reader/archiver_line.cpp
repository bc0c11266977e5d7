/*
 * Chooses the archiver's port, USB first, and checks that the archiver is there.
 */
#include "reader/archiver_line.h"

#include "protocol/archive_protocol.h"
#include "protocol/archiver_port.h"
#include "storage/global_settings.h"

ArchiverPortChoice ChooseArchiverPort(const std::string& sysfsRoot) {
    std::string usbPort = FindArchiverUsbPort(sysfsRoot);
    if (!usbPort.empty()) return {std::move(usbPort), true};
    return {RS232_PortName.Get(), false};
}

bool ArchiverPresent(Port* line, const ArchiverPortChoice& choice) {
    // Short-circuit: WaitArchiverReady is only called on the serial port.
    return choice.onUsb || WaitArchiverReady(line);
}
