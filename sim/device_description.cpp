/*
 * Fills device descriptions and checks them. PutBytes and the setters built on it write bytes to
 * consecutive wire cells, using the fixed cells the header names. The three Validate functions
 * return an empty string, or the first problem they find; they nest from one record to one device
 * to a whole line.
 */
#include "sim/device_description.h"

#include <set>

#include "sim/archiver_stream.h"
#include "sim/device_values.h"

namespace sim {

// Byte i goes to cell wireCell + i, so three bytes from cell 0x0001 fill 0x0001 to 0x0003. A later
// write to the same key replaces the earlier byte.
void DeviceDescription::PutBytes(uint8_t devType, uint8_t devAddr, uint32_t wireCell,
                                 const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        memory[MemoryKey{devType, devAddr, wireCell + static_cast<uint32_t>(i)}] = bytes[i];
}

void DeviceDescription::SetIdentification(uint32_t value1) {
    PutBytes(kIdentDevType1, kIdentDevAddr, kIdentCell1, EncodeUnsigned(value1, 4));
}

void DeviceDescription::SetIdentification(uint32_t value1, uint32_t word2) {
    SetIdentification(value1);
    PutBytes(kIdentDevType2, kIdentDevAddr, kIdentCell2, EncodeUnsigned(word2, 4));
}

// Sets the flag and writes the two version bytes and the flag byte. The announcement period keeps
// its current value.
void DeviceDescription::MakeArchiver(uint16_t version, uint8_t hourFlag) {
    archiver = true;
    PutBytes(kArchiverVersionDevType, kArchiverVersionDevAddr, kArchiverVersionCell, EncodeUnsigned(version, 2));
    PutBytes(kHourFlagDevType, kHourFlagDevAddr, kHourFlagCell, {hourFlag});
}

// An 8-bit block's single length byte limits a part to 255 bytes; a 16-bit block allows up to
// 1024. A two-part record's second part may be empty.
std::string ValidateRecord(const ArchiveRecord& record, BlockFormat format) {
    switch (format) {
        case BlockFormat::Bits8:
            if (record.first.empty() || record.first.size() > 255) return "an 8-bit block holds 1 to 255 bytes";
            if (!record.second.empty()) return "only two-part records have a second part";
            break;
        case BlockFormat::TwoPart:
            if (record.first.empty() || record.first.size() > 255 || record.second.size() > 255)
                return "a two-part record has a first part of 1 to 255 bytes and a second of at most 255";
            break;
        case BlockFormat::Bits16:
            if (record.first.empty() || record.first.size() > 1024) return "a 16-bit block holds 1 to 1024 bytes";
            if (!record.second.empty()) return "only two-part records have a second part";
            break;
    }
    return {};
}

// Checks run in order and stop at the first failure.
std::string ValidateDescription(const DeviceDescription& device) {
    if (device.wakeAnswer != 0x08 && device.wakeAnswer != 0xDD) return "the wake answer is 0x08 or 0xDD";
    if (device.deviceNumber.size() > 255) return "the device number is one 8-bit block, at most 255 bytes";
    if (device.archiver && device.gatewayNumber != 0) return "the archiver is not behind a gateway";
    if (device.archiver && device.announcePeriod.count() <= 0) return "the announcement period must be positive";
    for (const auto& [command, archive] : device.archives) {
        if (command == kDeviceNumberCommand) return "command 8 answers the device number, not an archive";
        for (const auto& record : archive.records) {
            // For an archiver's dump command, each record is checked as a dump packet instead of
            // by the archive's block format.
            std::string error = device.archiver && command == kDumpCommand ? ValidateDumpPacket(record)
                                                                           : ValidateRecord(record, archive.format);
            if (!error.empty()) return "archive " + std::to_string(command) + ": " + error;
        }
    }
    return {};
}

// Each device is validated again, then gateway numbers must be distinct, which also rejects two
// devices at 0. Afterwards any 0 among several devices fails: {5, 7} passes, {0} alone passes, {0,
// 5} fails.
std::string ValidateLine(const std::vector<DeviceDescription>& devices) {
    if (devices.empty()) return "no device described";
    std::set<int> numbers;
    for (const auto& device : devices) {
        std::string error = ValidateDescription(device);
        if (!error.empty()) return error;
        if (!numbers.insert(device.gatewayNumber).second)
            return "two devices with gateway number " + std::to_string(device.gatewayNumber);
    }
    if (devices.size() > 1 && numbers.count(0) != 0)
        return "a device on the line itself cannot share the line with devices behind a gateway";
    return {};
}

}  // namespace sim
