#pragma once
// Where the archiver is and whether it answers, before an archiver job is started on its line:
// the USB port of an attached archiver (vendor 0483, product 5740), else the configured serial
// port RS232_PortName, on which the archiver must first announce itself.

#include <string>

#include "ports/port.h"

struct ArchiverPortChoice {
    std::string portName;
    bool onUsb = false;  // an archiver found on USB counts as present without the announcement
};

// sysfsRoot lets a test point the USB search at a tree of its own.
ArchiverPortChoice ChooseArchiverPort(const std::string& sysfsRoot = "/sys");

// Whether the archiver is there on the opened line: on USB it is; on the configured port it
// must announce itself, and is answered (WaitArchiverReady).
bool ArchiverPresent(Port* line, const ArchiverPortChoice& choice);
