/*
 * Encodes a journal record as five packed-BCD stamp bytes and the event code, six bytes in all.
 */
#include "sim/journal_records.h"

#include "sim/record_bytes.h"

namespace sim {

std::vector<uint8_t> EncodeJournalRecord(const JournalRecord& record) {
    RecordBytes bytes;
    bytes.Bcd(record.day).Bcd(record.month).Bcd(record.hour).Bcd(record.minute).Bcd(record.year).Byte(record.code);
    return bytes.Bytes();
}

}  // namespace sim
