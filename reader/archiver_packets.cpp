/*
 * Turns the dump's packets into values. Each reader checks the span's length first, and returns
 * empty text or nothing for a packet too short.
 */
#include "reader/archiver_packets.h"

#include <algorithm>

#include "protocol/value_codings.h"

namespace {

constexpr size_t kIdentBytes = 4;
// Content offsets of the stamp bytes; PacketTotals puts them in day, month, hour, year order.
constexpr size_t kTotalsDay = 4, kTotalsMonth = 5, kTotalsHour = 2, kTotalsYear = 6;
constexpr size_t kTotalsBlockStart = 8;
constexpr size_t kTotalsBlockBytes = 48;

uint32_t BigEndianValue(const uint8_t* bytes) {
    return DecodeDeviceValue(LoadDeviceRaw(bytes, kIdentBytes), kFormatInt32);
}

}  // namespace

uint8_t PacketType(std::span<const uint8_t> packet) { return packet.empty() ? 0 : packet[0]; }

std::string PacketDeviceNumber(std::span<const uint8_t> packet) {
    // A packet holding only its type byte has no number and gives empty text.
    if (packet.size() < 2) return {};
    return DeviceNumberUtf8(packet.data() + 1, packet.size() - 1);
}

std::optional<uint32_t> PacketIdentValue(std::span<const uint8_t> packet) {
    if (PacketType(packet) != uint8_t(ArchiverPacket::Configuration) || packet.size() < 1 + kIdentBytes)
        return std::nullopt;
    return BigEndianValue(packet.data() + 1);
}

// Takes content without the type byte, so the word starts at offset 0, unlike PacketIdentValue.
std::optional<uint32_t> PacketIdentWord2(std::span<const uint8_t> content) {
    if (content.size() < kIdentBytes) return std::nullopt;
    return BigEndianValue(content.data());
}

std::optional<TotalsPacket> PacketTotals(std::span<const uint8_t> content) {
    // Needs 8 + 48 = 56 content bytes; with 55, nothing is returned.
    if (content.size() < kTotalsBlockStart + kTotalsBlockBytes) return std::nullopt;
    TotalsPacket totals;
    totals.stamp = {content[kTotalsDay], content[kTotalsMonth], content[kTotalsHour], content[kTotalsYear]};
    std::copy_n(content.begin() + kTotalsBlockStart, kTotalsBlockBytes, totals.block.begin());
    return totals;
}
