#pragma once
// What one simulated meter, archiver or device behind a gateway holds: its identity, the
// contents of its memories and its archives. Tests build descriptions in code; the program
// lorvenix_sim_device reads them from a text file (description_file.h).
//
// Memory is keyed by the cell exactly as it travels on the wire: the data link adds 0x8000 to
// the cell of some memories before sending it, and the description names the sent cell, so a
// program that gets that rule wrong reads a cell the device does not have instead of the
// right value by accident.

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// How the records of an archive travel.
enum class BlockFormat {
    Bits8,    // one length byte, then the record
    TwoPart,  // two 8-bit blocks back to back, joined by the reader
    Bits16,   // two length bytes, least significant first
};

struct ArchiveRecord {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;  // two-part archives only; empty ends the transfer after it
};

struct Archive {
    BlockFormat format = BlockFormat::Bits8;
    std::vector<ArchiveRecord> records;  // newest first, the order in which they are sent
};

struct MemoryKey {
    uint8_t devType = 0;
    uint8_t devAddr = 0;
    uint32_t wireCell = 0;
    auto operator<=>(const MemoryKey&) const = default;
};

// Fixed cells of the devices, as sent on the wire.
constexpr uint8_t kIdentDevType1 = 0xE1, kIdentDevType2 = 0xEF, kIdentDevAddr = 0x0C;
constexpr uint32_t kIdentCell1 = 0x4000, kIdentCell2 = 0x4004;
constexpr uint8_t kArchiverVersionDevType = 0xEF, kArchiverVersionDevAddr = 0x0F;
constexpr uint32_t kArchiverVersionCell = 0x4000;
constexpr uint8_t kHourFlagDevType = 0x87, kHourFlagDevAddr = 0x50;
constexpr uint32_t kHourFlagCell = 0;

// Archive commands with a meaning of their own besides the archives.
constexpr uint8_t kDeviceNumberCommand = 8;
constexpr uint8_t kClearArchiverCommand = 7;

struct DeviceDescription {
    std::string series;           // free text for people: "JW", "U837", "archiver"
    uint8_t gatewayNumber = 0;    // 0: on the line itself; 1 to 255: behind the gateway
    uint8_t wakeAnswer = 0x08;    // 0x08, or 0xDD to ask for a handshake answer first
    std::string deviceNumber;     // the answer block of command 8
    bool archiver = false;        // announces itself, and command 7 clears its archives
    std::chrono::milliseconds announcePeriod{1300};
    std::map<MemoryKey, uint8_t> memory;
    std::map<uint8_t, Archive> archives;  // by archive command

    void PutBytes(uint8_t devType, uint8_t devAddr, uint32_t wireCell, const std::vector<uint8_t>& bytes);
    // Identification value 1 at 0xE1/0x0C cell 0x4000 and word 2 at 0xEF/0x0C cell 0x4004,
    // 4 bytes each, most significant first.
    void SetIdentification(uint32_t value1);
    void SetIdentification(uint32_t value1, uint32_t word2);
    // Makes the device the archiver: version word at 0xEF/0x0F cell 0x4000, hour-archive flag
    // byte at 0x87/0x50 cell 0.
    void MakeArchiver(uint16_t version, uint8_t hourFlag);
};

// Empty when the record fits the block format; otherwise what is wrong with it.
std::string ValidateRecord(const ArchiveRecord& record, BlockFormat format);
// Empty when the description can be served; otherwise what is wrong with it.
std::string ValidateDescription(const DeviceDescription& device);
// The same for a whole line: one device on the line itself, or devices behind a gateway with
// distinct numbers.
std::string ValidateLine(const std::vector<DeviceDescription>& devices);

}  // namespace sim
