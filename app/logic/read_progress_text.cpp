/*
 * Turns a status code into a line for the message list: record codes and codes without text give
 * no line, and the rest may get a numeric prefix.
 */
#include "app/logic/read_progress_text.h"

#include "protocol/read_status.h"
#include "reader/lorvenixive_data.h"

bool CodeFillsFieldsOnly(int code) {
    return code == kStatusDayRecord || code == kStatusHourRecord || code == kStatusJournalRecord ||
           code == kStatusMonthRecord;
}

int MessagePrefixNumber(bool archiverLayout, int devicesRead, int gateNumber) {
    return archiverLayout ? devicesRead : gateNumber;
}

std::optional<std::string> ProgressMessageLine(int code, int prefixNumber) {
    if (CodeFillsFieldsOnly(code)) return std::nullopt;
    std::string text = LorvenixiveDataClass::GetStatusText(code);
    if (text.empty()) return std::nullopt;
    // With prefix 3 and text T the line reads "3: T"; a prefix of 0 leaves the text bare, and so
    // do the done and closing codes whatever the prefix.
    if (prefixNumber >= 1 && code != kStatusDone && code != kStatusClosingChannel)
        text = std::to_string(prefixNumber) + ": " + text;
    return text;
}
