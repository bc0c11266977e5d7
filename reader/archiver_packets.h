#pragma once
// The packets of the archiver's dump, as data. Each packet is one block of the dump: a type
// byte, then its content. For every meter the archiver sends a device packet with its number,
// a configuration packet with its identification value, its records, and an end-of-device
// packet; an empty device packet ends the stream.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

enum class ArchiverPacket : uint8_t {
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

// Largest block of the dump (a zero length byte stands for 256 bytes).
constexpr int kArchiverPacketMax = 256;

// The type byte of a received packet (`packet` starts with it), 0 for an empty one.
uint8_t PacketType(std::span<const uint8_t> packet);

// The device number text of a device packet: the bytes after the type byte up to the first
// zero byte or the packet's end, as UTF-8 (DeviceNumberUtf8).
std::string PacketDeviceNumber(std::span<const uint8_t> packet);

// Identification value 1 of a configuration packet (content bytes 0 to 3, most significant
// first), or nothing when the packet is no configuration packet or too short to hold it.
std::optional<uint32_t> PacketIdentValue(std::span<const uint8_t> packet);

// Identification word 2 from the content of a type-7 packet, or nothing when it is too short.
std::optional<uint32_t> PacketIdentWord2(std::span<const uint8_t> content);

// What a totals packet holds: its stamp in the byte order of the day records (day, month,
// hour, year) and the 48-byte totals block.
struct TotalsPacket {
    std::array<uint8_t, 4> stamp{};
    std::array<uint8_t, 48> block{};
};

// The stamp from content bytes 4, 5, 2 and 6, the block from content bytes 8 to 55; nothing
// when the content is too short to hold them.
std::optional<TotalsPacket> PacketTotals(std::span<const uint8_t> content);
