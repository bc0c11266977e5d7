#pragma once
// The archiver's dump: the records of many meters as one stream of packets, each an 8-bit
// block of up to 256 bytes (a zero length byte stands for 256) beginning with a type byte. Per
// meter: a device packet with its number, a configuration packet with identification value 1,
// then its records, then an end-of-device packet; the empty block after the last meter ends
// the stream. The archiver serves the stream as the answer to command 5.
//
//   sim::ArchivedMeter meter{"1001", 0x00000100};
//   meter.days = {sim::EncodeDayRecord(record)};
//   sim::DeviceDescription archiver = sim::ArchiverHolding(sim::DumpPackets({meter}));
//
// Tests that need the odd stream (a repeated meter, a wrong continuation, a stray packet)
// splice packets of their own into the list before they hand it to ArchiverHolding.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/device_description.h"

namespace sim {

// Packet types of the dump.
enum class DumpPacket : uint8_t {
    Device = 1,
    Configuration = 2,
    DayRecord = 3,
    HourRecord = 4,
    EndOfDevice = 5,
    Totals = 6,
    IdentWord2 = 7,
    DayFirstPart = 8,
    MonthRecord = 9,
    Continuation = 10,
    MonthFirstPart = 11,
};

constexpr size_t kDumpPacketMax = 256;
constexpr uint8_t kDumpCommand = 5;

// The clock reading and 48-byte totals block of a totals packet.
struct TotalsReading {
    int hour = 0, day = 1, month = 1, year = 24;
    std::vector<uint8_t> block;  // 48 bytes
};

// One meter as the archiver holds it. Records are the meter's own bytes, newest first.
struct ArchivedMeter {
    std::string number;
    uint32_t identValue = 0;              // top byte, then word 1 in the low half
    std::optional<uint32_t> word2;        // sent in a packet of its own after the configuration
    std::vector<std::vector<uint8_t>> hours;
    std::vector<std::vector<uint8_t>> days;
    bool twoPartDays = false;  // each day record as a first part and its continuation
    std::vector<TotalsReading> totals;  // after the days
    std::vector<std::vector<uint8_t>> months;
    bool twoPartMonths = false;
};

// One packet: the type byte, then the content.
std::vector<uint8_t> Packet(DumpPacket type, const std::vector<uint8_t>& content);
// A record as one packet of `type`, or as a first part of `firstPartType` and a continuation.
std::vector<std::vector<uint8_t>> RecordPackets(const std::vector<uint8_t>& record, DumpPacket type);
std::vector<std::vector<uint8_t>> TwoPartRecordPackets(const std::vector<uint8_t>& record, DumpPacket firstPartType);
std::vector<uint8_t> TotalsPacket(const TotalsReading& totals);

// The packets of one meter in the archiver's order: device, configuration, word 2, hours, days,
// totals, months, end of device.
std::vector<std::vector<uint8_t>> MeterPackets(const ArchivedMeter& meter);
// The packets of meters one after another.
std::vector<std::vector<uint8_t>> DumpPackets(const std::vector<ArchivedMeter>& meters);

// The archiver serving the packets as its dump; an empty list makes it report itself empty.
DeviceDescription ArchiverHolding(const std::vector<std::vector<uint8_t>>& packets);

// The bytes the archiver sends before packet k (its answer to the wake byte, the status byte
// and k blocks): a line cut
// after them leaves the program with k packets.
size_t BytesBeforePacket(const std::vector<std::vector<uint8_t>>& packets, size_t k);

// Empty when the packet fits a block of the dump (1 to 256 bytes); otherwise what is wrong.
std::string ValidateDumpPacket(const ArchiveRecord& packet);

}  // namespace sim
