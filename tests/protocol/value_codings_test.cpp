// The device value codings against values worked out by hand: IEEE-754 bit patterns of simple
// numbers, catalogue CRC-16/MODBUS vectors, and float texts at 7 significant digits.

#include "protocol/value_codings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "platform/decimal_separator.h"

namespace {

// The float texts are checked with a comma, so that a '.' from anywhere else shows up.
class WithCommaSeparator : public testing::Test {
protected:
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

uint32_t Raw(std::vector<uint8_t> bytes) { return LoadDeviceRaw(bytes.data(), bytes.size()); }

TEST(DeviceValueCodings, DecodesEachFormatFromTheBytesInReceivedOrder) {
    struct Row {
        std::vector<uint8_t> bytes;
        int format;
        uint32_t value;
    };
    const Row rows[] = {
        {{1, 2, 3, 4}, kFormatByte, 1},
        {{1, 2, 3, 4}, kFormatInt16, 258},
        {{1, 2, 3, 4}, kFormatInt24, 0x010203},
        {{1, 2, 3, 4}, kFormatInt32, 0x01020304},
        {{0xFF, 0xFE, 0xFD, 0xFC}, kFormatInt32, 0xFFFEFDFC},
        {{1, 2, 3, 4}, 6, 0},
        {{1, 2, 3, 4}, -1, 0},
        // Device floats: the IEEE-754 single patterns of 1.0, -2.0, 10.0 and 6.0.
        {{0x7F, 0x00, 0x00}, kFormatFlo24, 0x3F800000},
        {{0x80, 0x80, 0x00}, kFormatFlo24, 0xC0000000},
        {{0x82, 0x20, 0x00}, kFormatFlo24, 0x41200000},
        {{0x81, 0x40, 0x00}, kFormatFlo24, 0x40C00000},
        {{0x7F, 0x00, 0x00, 0x99}, kFormatFlo24, 0x3F800000},  // a fourth byte is no part of FLO24
        {{0x82, 0x20, 0x00, 0x00}, kFormatFlo32, 0x41200000},
        {{0x7F, 0x00, 0x00, 0x01}, kFormatFlo32, 0x3F800001},
        // Exponent 255 is taken as 254: the largest finite magnitudes, never infinity or NaN.
        {{0xFF, 0x7F, 0xFF}, kFormatFlo24, 0x7F7FFF00},
        {{0xFF, 0xFF, 0xFF, 0xFF}, kFormatFlo32, 0xFF7FFFFF},
        // Exponent 0: FLO32 is zero whatever follows, FLO24 keeps its fraction (a subnormal).
        {{0x00, 0x12, 0x34, 0x56}, kFormatFlo32, 0},
        {{0x00, 0x40, 0x00}, kFormatFlo24, 0x00400000},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DecodeDeviceValue(Raw(row.bytes), row.format), row.value)
            << "format " << row.format << ", first byte " << int(row.bytes[0]);
    }
    EXPECT_EQ(std::bit_cast<float>(DecodeDeviceValue(Raw({0x80, 0x80, 0x00}), kFormatFlo24)), -2.0f);
    EXPECT_TRUE(std::isfinite(std::bit_cast<float>(DecodeDeviceValue(Raw({0xFF, 0x7F, 0xFF}), kFormatFlo24))));
}

TEST(DeviceValueCodings, RawWordNeverReadsPastTheAvailableBytes) {
    const std::vector<uint8_t> two{0x34, 0x12};  // heap block of exactly two bytes: a sanitizer sees any overrun
    EXPECT_EQ(LoadDeviceRaw(two.data(), two.size()), 0x1234u);
    EXPECT_EQ(DecodeDeviceValue(LoadDeviceRaw(two.data(), two.size()), kFormatInt16), 0x3412u);
}

TEST_F(WithCommaSeparator, FormatsDecodedValuesAsTheArchiveFilesShowThem) {
    struct Row {
        uint32_t value;
        int format;
        const char* text;
    };
    const Row rows[] = {
        {0x1FF, kFormatByte, "0xFF"},
        {10, kFormatByte, "0x0A"},
        {0, kFormatByte, "0x00"},
        {0x12345, kFormatInt16, "9029"},
        {0xFFFF, kFormatInt16, "65535"},
        {0x1FFFFFF, kFormatInt24, "16777215"},
        {0xFFFFFFFF, kFormatInt32, "-1"},
        {0x80000000, kFormatInt32, "-2147483648"},
        {0x7FFFFFFF, kFormatInt32, "2147483647"},
        {0x41200000, kFormatFlo24, "10"},
        {0x3FC00000, kFormatFlo32, "1,5"},
        {0xC0000000, kFormatFlo24, "-2"},
        {0x00000000, kFormatFlo32, "0"},
        {0x80000000, kFormatFlo32, "0"},  // minus zero
        {0x7F7FFF00, kFormatFlo24, "3,402772E+38"},
        {0x00400000, kFormatFlo24, "5,877472E-39"},
        {0xCB3C614E, kFormatFlo32, "-1,234568E+07"},
        {0x41200000, 6, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatDeviceValue(row.value, row.format), row.text)
            << std::hex << row.value << " format " << row.format;
    }
}

TEST_F(WithCommaSeparator, GeneralFormatKeepsSevenSignificantDigits) {
    struct Row {
        float value;
        int exponentDigits;
        const char* text;
    };
    const Row rows[] = {
        {1234567.0f, 2, "1234567"},
        {1234.5678f, 2, "1234,568"},
        {12345678.0f, 2, "1,234568E+07"},  // eight integer digits: exponent form
        {1.0e7f, 2, "1E+07"},
        {1.0e20f, 0, "1E+20"},
        {1.0e20f, 3, "1E+020"},
        {123.456f, 2, "123,456"},  // the single is 123.45600128...: rounded to 7 digits
        {-1234.5f, 2, "-1234,5"},
        {1.0f / 3.0f, 2, "0,3333333"},
        {0.1f, 2, "0,1"},
        {2.5e-5f, 2, "0,000025"},
        {0.00001f, 2, "0,00001"},  // the single is 0.0000099999997...: rounds up to the limit
        {0.000001f, 2, "1E-06"},   // below 0.00001: exponent form
        {1.0e-10f, 3, "1E-010"},
        {1.9999999f, 2, "2"},  // the single is 1.99999988...: the rounding carries
    };
    for (const auto& row : rows) EXPECT_EQ(FormatFloatGeneral(row.value, row.exponentDigits), row.text) << row.value;
}

TEST_F(WithCommaSeparator, FixedFormatRoundsToSevenDigitsThenPadsTheDecimals) {
    struct Row {
        int digits;
        float value;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {3, 0.0f, "0"},
        {3, -0.0f, "0"},
        {2, 1.5f, "1,50"},
        {0, 1.5f, "2"},
        {0, 2.5f, "3"},  // halves go away from zero
        {2, 1.125f, "1,13"},
        {2, -1.125f, "-1,13"},
        {8, 1.2345678f, "1,23456800"},  // the single is 1.23456776...: 7 digits, then zeros
        {6, 123.456f, "123,456000"},    // not 123,456001
        {2, 123.456f, "123,46"},
        {9, 1.0f / 3.0f, "0,333333300"},
        {2, 0.996f, "1,00"},
        {3, 0.0005f, "0,001"},
        {2, -0.001f, "0,00"},  // rounds to zero: no minus sign
        {2, 9999999.0f, "9999999,00"},
        {2, 12345678.0f, "1,234568E+07"},   // more than 7 integer digits: exponent form
        {3, 12345678.0f, "1,234568E+007"},  // with at least as many exponent digits as decimals
        {0, 12345678.0f, "1,234568E+7"},
        {-3, 2.7f, "3"},
        {25, 1.5f, "1,500000000000000000"},  // at most 18 decimals
        {1, nan, "0"},
        {1, infinity, "0"},
        {1, -infinity, "0"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatFloatFixed(row.digits, row.value), row.text) << row.digits << " digits of " << row.value;
    }
}

TEST(DeviceValueCodings, FloatTextsUseTheSeparatorSetForTheProcess) {
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(FormatFloatFixed(2, 1.5f), "1.50");
    EXPECT_EQ(FormatDeviceValue(0x3FC00000, kFormatFlo32), "1.5");
    platform::SetDecimalSeparator(',');
    EXPECT_EQ(FormatFloatFixed(2, 1.5f), "1,50");
    platform::SetDecimalSeparator('.');
}

TEST(DeviceValueCodings, FormattersGiveTheSameTextsOnManyThreadsAtOnce) {
    platform::SetDecimalSeparator(',');
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&mismatches, t] {
            for (int i = 0; i < 2000; ++i) {
                if (FormatFloatFixed(3, 2.5f) != "2,500" || FormatFloatGeneral(0.000001f, 2) != "1E-06")
                    ++mismatches[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    platform::SetDecimalSeparator('.');
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST(DeviceValueCodings, PackedBcd) {
    const std::pair<uint8_t, int> rows[] = {{0x59, 59}, {0x1A, 20}, {0x00, 0}, {0x99, 99}, {0xFF, 165}};
    for (const auto& [byte, value] : rows) EXPECT_EQ(BcdToInt(byte), value) << int(byte);
}

TEST(DeviceValueCodings, Crc16MatchesCatalogueVectors) {
    struct Row {
        std::vector<uint8_t> bytes;
        uint16_t crc;
    };
    const Row rows[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 0xCDC5},  // sent as ... C5 CD
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}, 0x8776},  // sent as ... 76 87
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x4B37},
        {{}, 0xFFFF},
    };
    for (const auto& row : rows) EXPECT_EQ(CalcCrc16(row.bytes.data(), row.bytes.size()), row.crc) << row.bytes.size();
}

TEST(DeviceValueCodings, CrcBlockCheckWantsTheLowByteFirst) {
    struct Row {
        std::vector<uint8_t> block;
        int result;
    };
    const Row rows[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}, 0},
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xCD, 0xC5}, 1},  // high byte first
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x0B, 0xC5, 0xCD}, 1},  // one data bit changed
        {{0xFF, 0xFF}, 0},                                      // the check of no bytes at all
        {{0xFF}, 1},                                            // too short to hold a check
        {{}, 1},
    };
    for (const auto& row : rows) {
        // Each block on the heap at its exact size, so a read before or after it is caught.
        const std::vector<uint8_t> block = row.block;
        EXPECT_EQ(CalcCrc16Block(block.data(), static_cast<int>(block.size())), row.result) << block.size();
    }
    EXPECT_EQ(CalcCrc16Block(nullptr, 4), 1);
    const uint8_t one = 0x00;
    EXPECT_EQ(CalcCrc16Block(&one, -5), 1);
}

TEST(DeviceValueCodings, DeviceNumberIsTheTextUpToTheFirstZeroByte) {
    struct Row {
        std::vector<uint8_t> block;
        std::string text;
    };
    const Row rows[] = {
        {{'1', '2', '3', '4', '5', 0, '9', '9'}, "12345"},
        {{'A', 'B'}, "AB"},
        {{0, 'A'}, ""},
        {{' ', 0xCA, '1', ' '},
         " \xCA"
         "1 "},  // code page bytes and spaces kept as they are
    };
    for (const auto& row : rows) EXPECT_EQ(DeviceNumberText(row.block.data(), row.block.size()), row.text);
}

TEST(DeviceValueCodings, PutStringWritesTheTextUnchanged) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string first = "12345\t0,5\r\n";
    const std::string second("\xCA\xE5\xF0\n\0tail", 9);
    EXPECT_TRUE(PutString(first, file));
    EXPECT_TRUE(PutString(second, file));
    EXPECT_TRUE(PutString("", file));
    std::rewind(file);
    std::string back(64, '\0');
    back.resize(std::fread(back.data(), 1, back.size(), file));
    std::fclose(file);
    EXPECT_EQ(back, first + second);
    EXPECT_FALSE(PutString("x", nullptr));
}

}  // namespace
