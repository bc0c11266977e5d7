#include "sim/hour_records.h"

#include "sim/record_bytes.h"

namespace sim {

std::vector<uint8_t> EncodeHourRecord(const CircuitsHourRecord& record) {
    RecordBytes bytes;
    bytes.Bcd(record.stamp.day).Bcd(record.stamp.month).Bcd(record.stamp.year).Bcd(record.stamp.hour);
    bytes.Byte(record.twork).Little16(static_cast<uint16_t>(record.thv));
    for (const CircuitHourValues& circuit : record.circuits) {
        for (uint8_t minutes : circuit.minutes) bytes.Byte(minutes);
        bytes.Append(EncodeCircuitValues(circuit));
    }
    return bytes.Bytes();
}

}  // namespace sim
