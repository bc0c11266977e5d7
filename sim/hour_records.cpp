/*
 * Turns each hour-record layout into the bytes the meter stores, building them field by field with
 * RecordBytes. Four layouts begin with the stamp from BaseOrderStamp in day, month, hour, year
 * order. The circuits layout writes its own stamp as day, month, year, hour. Each encoder appends
 * the layout's single-byte fields first and its device floats last, so a record's length follows
 * from the sizes of its arrays and vectors.
 */
#include "sim/hour_records.h"

#include "sim/record_bytes.h"

namespace sim {
namespace {

// Four packed-BCD bytes; day 5, month 3, hour 14, year 24 gives 0x05 0x03 0x14 0x24.
RecordBytes BaseOrderStamp(const DayStamp& stamp) {
    RecordBytes bytes;
    bytes.Bcd(stamp.day).Bcd(stamp.month).Bcd(stamp.hour).Bcd(stamp.year);
    return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeHourRecord(const BaseHourRecord& record) {
    RecordBytes bytes = BaseOrderStamp(record.stamp);
    // headExtra goes in as given, so its length moves every float after it; with it empty the
    // floats begin at offset 9 (four stamp bytes and five fields).
    bytes.Byte(record.tnorm).Byte(record.errorCode).Byte(record.tmin).Byte(record.tmax).Byte(record.tdeltat);
    bytes.Append(record.headExtra);
    for (float value : record.floats) bytes.DeviceFloat(value);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeHourRecord(const RegisterHourRecord& record) {
    RecordBytes bytes = BaseOrderStamp(record.stamp);
    // The minute follows the year, making the stamp day, month, hour, year, minute; the fixed
    // array then gives exactly ten floats from offset 5.
    bytes.Bcd(record.minute);
    for (float value : record.values) bytes.DeviceFloat(value);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeHourRecord(const ThreeSystemHourRecord& record) {
    RecordBytes bytes = BaseOrderStamp(record.stamp);
    // All three TNORMs come before all three error codes, and the nine minute bytes keep the
    // array's order, so the floats begin at offset 4 + 3 + 3 + 9 = 19.
    for (uint8_t minutes : record.tnorm) bytes.Byte(minutes);
    for (uint8_t code : record.errorCodes) bytes.Byte(code);
    for (uint8_t minutes : record.minutes) bytes.Byte(minutes);
    for (float value : record.floats) bytes.DeviceFloat(value);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeHourRecord(const VolumeHourRecord& record) {
    RecordBytes bytes = BaseOrderStamp(record.stamp);
    // Gap(1) fills the unshown byte, so the four volumes take offsets 7 to 22.
    bytes.Byte(record.tnorm).Byte(record.errorCode).Gap(1);
    for (float volume : record.volumes) bytes.DeviceFloat(volume);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeHourRecord(const CircuitsHourRecord& record) {
    RecordBytes bytes;
    // Year comes before hour here, which is why BaseOrderStamp is not used.
    bytes.Bcd(record.stamp.day).Bcd(record.stamp.month).Bcd(record.stamp.year).Bcd(record.stamp.hour);
    // THV goes in as its 16-bit two's-complement pattern, low byte first: -150 (-1.50) becomes
    // 0xFF6A, written 0x6A 0xFF.
    bytes.Byte(record.twork).Little16(static_cast<uint16_t>(record.thv));
    // Each circuit block is its six minute bytes followed by EncodeCircuitValues' bytes; the count
    // of circuits is not written into the record.
    for (const CircuitHourValues& circuit : record.circuits) {
        for (uint8_t minutes : circuit.minutes) bytes.Byte(minutes);
        bytes.Append(EncodeCircuitValues(circuit));
    }
    return bytes.Bytes();
}

}  // namespace sim
