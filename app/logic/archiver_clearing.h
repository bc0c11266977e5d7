#pragma once
// Deleting the archiver's whole content over a line the caller holds: the line is opened, the
// archiver must be there (see ArchiverPresent), and it must accept the clear command.

#include "ports/port.h"
#include "reader/archiver_line.h"

enum class ArchiverClearing {
    LineFailed,  // the line did not open
    NotFound,    // no archiver answered on it
    Refused,     // the archiver did not confirm the clear command
    Cleared,
};

ArchiverClearing ClearArchiverOn(Port* line, const ArchiverPortChoice& choice);
