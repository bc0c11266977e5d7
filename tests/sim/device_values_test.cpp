// The simulator's own codings against values worked out by hand.

#include <gtest/gtest.h>

#include <string>

#include "sim/device_values.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(DeviceValues, FloatsComeExponentFirst) {
    struct Case {
        float value;
        int size;
        Bytes bytes;
    };
    const Case cases[] = {
        {1.0f, 3, {0x7F, 0x00, 0x00}},       {-2.0f, 3, {0x80, 0x80, 0x00}},
        {10.0f, 3, {0x82, 0x20, 0x00}},      {6.0f, 3, {0x81, 0x40, 0x00}},
        {10.0f, 4, {0x82, 0x20, 0x00, 0x00}}, {1.5f, 4, {0x7F, 0x40, 0x00, 0x00}},
        // 0.1 is 0x3DCCCCCD as an IEEE single: exponent 0x7B, fraction 4C CC CD.
        {0.1f, 4, {0x7B, 0x4C, 0xCC, 0xCD}}, {-0.1f, 3, {0x7B, 0xCC, 0xCC}},
    };
    for (const auto& c : cases) EXPECT_EQ(sim::EncodeDeviceFloat(c.value, c.size), c.bytes) << c.value << " in " << c.size;
}

TEST(DeviceValues, IntegersMostSignificantFirstAndBcd) {
    EXPECT_EQ(sim::EncodeUnsigned(258, 2), (Bytes{0x01, 0x02}));
    EXPECT_EQ(sim::EncodeUnsigned(0x010203, 3), (Bytes{0x01, 0x02, 0x03}));
    EXPECT_EQ(sim::EncodeUnsigned(0x80000108, 4), (Bytes{0x80, 0x00, 0x01, 0x08}));
    EXPECT_EQ(sim::EncodeBcd(59), 0x59);
    EXPECT_EQ(sim::EncodeBcd(7), 0x07);
}

TEST(DeviceValues, CrcIsModbus) {
    const std::string check = "123456789";
    EXPECT_EQ(sim::Crc16Modbus(Bytes(check.begin(), check.end())), 0x4B37);
    // The classic request "device 1, read one holding register at 0" ends in 84 0A.
    EXPECT_EQ(sim::Crc16Modbus({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 0x0A84);
}

}  // namespace
