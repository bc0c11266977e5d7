#pragma once
// What the poll window shows for a row and for its run: the state texts, the pause until the
// next attempt, the captions of the run state and the log lines.

#include <string>
#include <vector>

#include "platform/local_clock.h"

class TDeviceDataItem;

// The short text of a row state in the list, and the longer one of the detail field.
std::string RowStateListText(int state);
// The list texts of every state, for the room their column needs.
std::vector<std::string> AllRowStateListTexts();
std::string RowStateDetailText(int state);
// States shown in red: the failures and the missing modem.
bool RowStateIsRed(int state);

// The time from the tick until the next attempt: seconds under a minute, minutes under ten,
// else the hour of the same day or the day and hour of a later one.
std::string PauseText(platform::LocalTime nextTime, platform::LocalTime tickTime);

std::string PollWindowCaption(bool running);
std::string PollExitCaption(bool running);
// "attempts/maximum" as the attempt counter shows it.
std::string AttemptCounterText(int attempts, int maximum);

// The gateway column: the number the row's gateway field names, or the field as stored when it
// names none.
std::string GateColumnText(const TDeviceDataItem& item);
// Why the row's device cannot be called as its entry stands (no address, a gateway field that
// names no gateway), as its log tells it; empty when it can.
std::string EntryFaultText(const TDeviceDataItem& item);

std::string AttemptStartLogLine(int attempt);
extern const char* const kAttemptEndLogLine;
