#pragma once
// Journal records as the meter logs its events: the stamp to the minute in packed BCD (day,
// month, hour, minute, then the year) and the event's code as a plain byte.

#include <cstdint>
#include <vector>

namespace sim {

struct JournalRecord {
    int day = 1, month = 1, hour = 0, minute = 0, year = 24;
    uint8_t code = 0;
};

std::vector<uint8_t> EncodeJournalRecord(const JournalRecord& record);

}  // namespace sim
