/*
 * Clears the archiver in three checked steps, each failure with its own result: open the chosen
 * port, make sure an archiver answers, and send the clear command.
 */
#include "app/logic/archiver_clearing.h"

#include "protocol/archive_protocol.h"

ArchiverClearing ClearArchiverOn(Port* line, const ArchiverPortChoice& choice) {
    line->Open(choice.portName);
    if (line->GetError() != 0) return ArchiverClearing::LineFailed;
    if (!ArchiverPresent(line, choice)) return ArchiverClearing::NotFound;
    // Only an answer of 1 counts as confirmation; any other value is Refused.
    return SendArchiveCommand(line, kArchiveCommandClear) == 1 ? ArchiverClearing::Cleared : ArchiverClearing::Refused;
}
