#pragma once
// The bytes of an archive record as the meter lays them down, appended field by field in the
// meter's own codings: big-endian integers and the meter's float for the older series,
// little-endian integers and IEEE values for the F7 platform, packed BCD stamps.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class RecordBytes {
public:
    RecordBytes& Byte(uint8_t value);
    RecordBytes& Bcd(int value);
    RecordBytes& Big16(uint16_t value);
    RecordBytes& Big24(uint32_t value);
    RecordBytes& DeviceFloat(float value);  // the meter's 4-byte float
    RecordBytes& Little16(uint16_t value);
    RecordBytes& Little32(uint32_t value);
    RecordBytes& Single(float value);  // IEEE single, least significant byte first
    RecordBytes& Double(double value);
    RecordBytes& Gap(size_t count);  // bytes no line shows; filled so they stand out
    RecordBytes& Append(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace sim
