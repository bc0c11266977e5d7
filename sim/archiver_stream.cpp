/*
 * Builds the archiver's dump as a list of packets, each a type byte followed by content. Records
 * become packets through RecordPackets or TwoPartRecordPackets, and MeterPackets lays out one
 * meter in a fixed order. DumpPackets joins the meters one after another. ArchiverHolding loads
 * any packet list, including one a test has altered, as the records of the command-5 archive.
 * BytesBeforePacket counts how many bytes a line can carry before it is cut to leave exactly k
 * packets.
 */
#include "sim/archiver_stream.h"

#include <algorithm>

#include "sim/record_bytes.h"

namespace sim {
namespace {

// The totals block starts at content byte 8, right after the clock reading and a one-byte gap.
constexpr size_t kTotalsBlockOffset = 8;
constexpr size_t kTotalsBlockBytes = 48;

void Append(std::vector<std::vector<uint8_t>>& packets, std::vector<std::vector<uint8_t>> more) {
    packets.insert(packets.end(), more.begin(), more.end());
}

void AppendRecords(std::vector<std::vector<uint8_t>>& packets, const std::vector<std::vector<uint8_t>>& records,
                   DumpPacket onePart, DumpPacket firstPart, bool twoPart) {
    for (const auto& record : records)
        Append(packets, twoPart ? TwoPartRecordPackets(record, firstPart) : RecordPackets(record, onePart));
}

}  // namespace

std::vector<uint8_t> Packet(DumpPacket type, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> packet(content.size() + 1);
    packet[0] = static_cast<uint8_t>(type);
    std::copy(content.begin(), content.end(), packet.begin() + 1);
    return packet;
}

std::vector<std::vector<uint8_t>> RecordPackets(const std::vector<uint8_t>& record, DumpPacket type) {
    return {Packet(type, record)};
}

std::vector<std::vector<uint8_t>> TwoPartRecordPackets(const std::vector<uint8_t>& record, DumpPacket firstPartType) {
    // The first part gets the extra byte when the length is odd, so a 7-byte record splits into 4
    // and 3. An empty record still gives two packets, each holding only its type byte.
    const size_t half = (record.size() + 1) / 2;
    return {Packet(firstPartType, {record.begin(), record.begin() + static_cast<long>(half)}),
            Packet(DumpPacket::Continuation, {record.begin() + static_cast<long>(half), record.end()})};
}

std::vector<uint8_t> TotalsPacket(const TotalsReading& totals) {
    // Content bytes: 2 hour, 4 day, 5 month, 6 year (packed decimal), the block from byte 8.
    RecordBytes content;
    content.Gap(2).Bcd(totals.hour).Gap(1).Bcd(totals.day).Bcd(totals.month).Bcd(totals.year).Gap(1);
    std::vector<uint8_t> block = totals.block;
    // The block a test supplies is cut or zero-padded to exactly 48 bytes, so a short or missing
    // block still gives a full-sized packet.
    block.resize(kTotalsBlockBytes);
    content.Append(block);
    std::vector<uint8_t> bytes = content.Bytes();
    // Pins the content at 8 + 48 = 56 bytes whatever RecordBytes produced, so the totals packet is
    // always 57 bytes with its type byte.
    bytes.resize(kTotalsBlockOffset + kTotalsBlockBytes);
    return Packet(DumpPacket::Totals, bytes);
}

std::vector<std::vector<uint8_t>> MeterPackets(const ArchivedMeter& meter) {
    std::vector<std::vector<uint8_t>> packets;
    packets.push_back(Packet(DumpPacket::Device, {meter.number.begin(), meter.number.end()}));
    // The 32-bit value goes out as two big-endian 16-bit words, high half first: 0x00000100
    // becomes 00 00 01 00.
    packets.push_back(Packet(DumpPacket::Configuration, RecordBytes().Big16(uint16_t(meter.identValue >> 16)).Big16(uint16_t(meter.identValue)).Bytes()));
    if (meter.word2) {
        packets.push_back(
            Packet(DumpPacket::IdentWord2, RecordBytes().Big16(uint16_t(*meter.word2 >> 16)).Big16(uint16_t(*meter.word2)).Bytes()));
    }
    AppendRecords(packets, meter.hours, DumpPacket::HourRecord, DumpPacket::HourRecord, false);
    AppendRecords(packets, meter.days, DumpPacket::DayRecord, DumpPacket::DayFirstPart, meter.twoPartDays);
    for (const TotalsReading& totals : meter.totals) packets.push_back(TotalsPacket(totals));
    AppendRecords(packets, meter.months, DumpPacket::MonthRecord, DumpPacket::MonthFirstPart, meter.twoPartMonths);
    // The end-of-device packet has no content, only its type byte.
    packets.push_back(Packet(DumpPacket::EndOfDevice, {}));
    return packets;
}

std::vector<std::vector<uint8_t>> DumpPackets(const std::vector<ArchivedMeter>& meters) {
    std::vector<std::vector<uint8_t>> packets;
    for (const ArchivedMeter& meter : meters) Append(packets, MeterPackets(meter));
    return packets;
}

DeviceDescription ArchiverHolding(const std::vector<std::vector<uint8_t>>& packets) {
    DeviceDescription archiver;
    archiver.series = "archiver";
    archiver.MakeArchiver(0x0100, 1);
    Archive& dump = archiver.archives[kDumpCommand];
    dump.format = BlockFormat::Bits8;  // a 256-byte packet goes out with the length byte 0
    // Each packet becomes a one-part record with an empty second part, which is the only shape
    // ValidateDumpPacket accepts.
    for (const auto& packet : packets) dump.records.push_back({packet, {}});
    return archiver;
}

size_t BytesBeforePacket(const std::vector<std::vector<uint8_t>>& packets, size_t k) {
    size_t count = 2;  // the answer to the wake byte and the status byte
    // Each block costs its length byte plus its packet. For packets of 5 and 3 bytes and k = 2,
    // the count is 2 + 6 + 4 = 12. A k past the end stops at the last packet.
    for (size_t i = 0; i < k && i < packets.size(); ++i) count += 1 + packets[i].size();
    return count;
}

std::string ValidateDumpPacket(const ArchiveRecord& packet) {
    // The length limit is kDumpPacketMax, because a block's length byte of 0 stands for 256.
    if (packet.first.empty() || packet.first.size() > kDumpPacketMax) return "a packet of the dump holds 1 to 256 bytes";
    if (!packet.second.empty()) return "packets of the dump come in one part";
    return {};
}

}  // namespace sim
