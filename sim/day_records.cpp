/*
 * Turns record structs into the meter's own record bytes through RecordBytes. The base,
 * three-system and volume records share one stamp order and end with EncodeTotalsPart. The
 * circuits record puts the year before the hour and uses little-endian integers. AsArchiveRecord
 * splits the bytes for a two-part archive, and BytesBeforeRecord counts the framed bytes in front
 * of record k.
 */
#include "sim/day_records.h"

#include "sim/archive_responder.h"
#include "sim/record_bytes.h"

namespace sim {
namespace {

void BaseOrderStamp(RecordBytes& bytes, const DayStamp& stamp) {
    // Stamp order: day, month, hour, year.
    bytes.Bcd(stamp.day).Bcd(stamp.month).Bcd(stamp.hour).Bcd(stamp.year);
}

}  // namespace

std::vector<uint8_t> EncodeTotalsPart(const TotalsPart& totals) {
    RecordBytes bytes;
    // Fractions go out as meter floats, integers and counters as big-endian 24-bit values, with a
    // configurable gap before the counters.
    for (float fraction : totals.fractions) bytes.DeviceFloat(fraction);
    for (uint32_t integer : totals.integers) bytes.Big24(integer);
    bytes.Gap(totals.gapBeforeCounters);
    for (uint32_t counter : totals.counters) bytes.Big24(counter);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeDayRecord(const BaseDayRecord& record) {
    RecordBytes bytes;
    BaseOrderStamp(bytes, record.stamp);
    for (uint16_t minutes : record.minutes) bytes.Big16(minutes);
    bytes.Append(record.headExtra);
    for (float value : record.floats) bytes.DeviceFloat(value);
    // Records without totals end after their floats, with neither the gap nor the totals part.
    if (record.withTotals) bytes.Gap(record.gapBeforeTotals).Append(EncodeTotalsPart(record.totals));
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeDayRecord(const ThreeSystemDayRecord& record) {
    RecordBytes bytes;
    BaseOrderStamp(bytes, record.stamp);
    for (uint16_t minutes : record.tnorm) bytes.Big16(minutes);
    for (uint8_t code : record.errorCodes) bytes.Byte(code);
    for (uint16_t minutes : record.minutes) bytes.Big16(minutes);
    for (float value : record.floats) bytes.DeviceFloat(value);
    // The three-system record always has a 24-byte gap before its totals.
    bytes.Gap(24).Append(EncodeTotalsPart(record.totals));
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeDayRecord(const VolumeDayRecord& record) {
    RecordBytes bytes;
    BaseOrderStamp(bytes, record.stamp);
    // Two bytes of gap follow the error code, before the volumes.
    bytes.Big16(record.tnorm).Byte(record.errorCode).Gap(2);
    for (float volume : record.volumes) bytes.DeviceFloat(volume);
    bytes.Append(EncodeTotalsPart(record.totals));
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeCircuitValues(const CircuitValues& values) {
    RecordBytes bytes;
    bytes.Byte(values.errorCode).Byte(values.modes);
    for (float value : values.volumesAndMasses) bytes.Single(value);
    // Temperatures keep their two's-complement bits through the cast: -5 goes out as FB FF.
    for (int16_t temperature : values.temperatures) bytes.Little16(static_cast<uint16_t>(temperature));
    for (uint16_t pressure : values.pressures) bytes.Little16(pressure);
    bytes.Single(values.heat);
    return bytes.Bytes();
}

std::vector<uint8_t> EncodeDayRecord(const CircuitsDayRecord& record) {
    RecordBytes bytes;
    // Year comes before hour here, unlike BaseOrderStamp.
    bytes.Bcd(record.stamp.day).Bcd(record.stamp.month).Bcd(record.stamp.year).Bcd(record.stamp.hour);
    bytes.Little16(record.twork).Little16(static_cast<uint16_t>(record.thv));
    for (const CircuitDayValues& circuit : record.circuits) {
        for (uint16_t minutes : circuit.minutes) bytes.Little16(minutes);
        // Eight gap bytes follow each circuit's values.
        bytes.Append(EncodeCircuitValues(circuit)).Gap(8);
    }
    bytes.Little32(record.tworkTotal);
    // All totals come after every circuit's day part, circuit by circuit, behind the total working
    // time.
    for (const CircuitDayValues& circuit : record.circuits) {
        bytes.Little32(circuit.tnormTotal);
        for (double total : circuit.totals) bytes.Double(total);
    }
    return bytes.Bytes();
}

ArchiveRecord AsArchiveRecord(const std::vector<uint8_t>& bytes, BlockFormat format) {
    if (format != BlockFormat::TwoPart) return {bytes, {}};
    // Rounds the half up, as the dump does: 5 bytes split into 3 and 2.
    const size_t half = (bytes.size() + 1) / 2;
    return {std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(half)),
            std::vector<uint8_t>(bytes.begin() + static_cast<long>(half), bytes.end())};
}

size_t BytesBeforeRecord(const Archive& archive, size_t k) {
    size_t count = 2;  // the answer to the wake byte and the status byte
    // Each record counts at the size EncodeBlock gives it in the archive's format, framing
    // included.
    for (size_t i = 0; i < k && i < archive.records.size(); ++i)
        count += EncodeBlock(archive.records[i], archive.format).size();
    return count;
}

}  // namespace sim
