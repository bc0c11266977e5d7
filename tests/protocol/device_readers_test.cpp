// The reader classes against meters simulated over a real serial line (pty) and loopback TCP.
// Every memory the simulator does not hold fails its read, and every byte of a block that a
// reader should not use holds a loud decoy, so a wrong memory, cell or offset shows. Expected
// values are worked out by hand: flows and heat power are raw × 3515625, and the raw values
// are powers of two so that every result is exact in single precision.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "protocol/current_values.h"
#include "protocol/device_f5_g5.h"
#include "protocol/device_f7.h"
#include "protocol/device_jw_ju.h"
#include "protocol/device_u837.h"
#include "sim/device_values.h"
#include "sim/simulator.h"
#include "support/simulator_line.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// 3515625 × 2^-n for n = 7 to 22, the scaled value of the raw value 2^-n.
float Scaled(int n) {
    // Exact products, indexed by n - 7, so callers keep n between 7 and 22. For example,
    // Scaled(10) is 3515625 / 1024 = 3433.2275390625.
    static const float kScaled[] = {
        27465.8203125f,         13732.91015625f,          6866.455078125f,          3433.2275390625f,
        1716.61376953125f,      858.306884765625f,        429.1534423828125f,       214.57672119140625f,
        107.288360595703125f,   53.6441802978515625f,     26.82209014892578125f,    13.411045074462890625f,
        6.7055225372314453125f, 3.35276126861572265625f, 1.676380634307861328125f, 0.8381903171539306640625f,
    };
    return kScaled[n - 7];
}
// 2^-n exactly, for example Raw(10) = 1/1024. Stored raw values like this scale to the Scaled(n)
// entries.
float Raw(int n) { return std::ldexp(1.0f, -n); }

// A block of memory as the meter holds it; bytes not set are a decoy (0x9C: as a device float
// about 5e8, as a 24-bit integer 10263708).
struct Block {
    // Every byte starts as the decoy, so only the offsets a meter builder sets carry real values.
    explicit Block(size_t size) : bytes(size, 0x9C) {}
    // Each setter returns the block so calls chain. The width argument 4 selects sim's four-byte
    // device float encoding.
    Block& Flo32(size_t at, float value) { return Put(at, sim::EncodeDeviceFloat(value, 4)); }
    Block& Int24(size_t at, uint32_t value) { return Put(at, sim::EncodeUnsigned(value, 3)); }
    // The F7 platform's little-endian IEEE single.
    Block& Single(size_t at, float value) {
        // bit_cast keeps the exact IEEE bits, which are then laid out low byte first.
        const auto bits = std::bit_cast<uint32_t>(value);
        return Put(at, {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)});
    }
    Block& Put(size_t at, const Bytes& value) {
        // Put overwrites in place and never grows the block, so at plus the value's length must
        // stay within the block's size.
        std::copy(value.begin(), value.end(), bytes.begin() + static_cast<long>(at));
        return *this;
    }
    Bytes bytes;
};

constexpr uint8_t kClockType = 0x40, kClockAddr = 0x68;
// 28.11.2026 13:45 as the clock chip holds it: minute, hour, weekday, day, month, year.
const Bytes kClock{0x45, 0x13, 0x02, 0x28, 0x11, 0x26};

// Identification words 1 and 2 sit at E1/0C cells 0x4000 and 0x4004 as four-byte unsigned values.
// Word 1 0x08 lets ReadCurrentValues pick a reader (0x0100 does not), and word 2 picks which
// reader.
sim::DeviceDescription MeterWithWords(uint32_t word1, uint32_t word2) {
    sim::DeviceDescription meter;
    meter.deviceNumber = "77-1234";
    meter.PutBytes(0xE1, 0x0C, 0x4000, sim::EncodeUnsigned(word1, 4));
    meter.PutBytes(0xE1, 0x0C, 0x4004, sim::EncodeUnsigned(word2, 4));
    return meter;
}

// Row 2: processor memory E1/0C, settings memory 87/52, clock and totals in the clock chip.
sim::DeviceDescription JwMeter(uint8_t settingsFlags = 0x02, float divisor = 4.0f) {
    // Word 2 of 0 selects the JW reader, memory row 2.
    sim::DeviceDescription meter = MeterWithWords(0x08, 0);
    meter.series = "JW";
    meter.PutBytes(kClockType, kClockAddr, 1, kClock);
    Block current(80);
    // Offsets 0 and 4 are the flows divided by the divisor at 24, while 52, 8, 12, 60 and 16 feed
    // values 2, 3, 4, 5 and 12 undivided. Offsets 20, 36, 40 and 56 keep the decoy, so a reader
    // that used them would show about 5e8.
    current.Flo32(0, Raw(10)).Flo32(4, Raw(9)).Flo32(8, Raw(11)).Flo32(12, Raw(12)).Flo32(16, Raw(20));
    current.Flo32(24, divisor).Flo32(28, 70.5f).Flo32(32, 45.25f).Flo32(44, 6.5f).Flo32(48, 4.75f);
    current.Flo32(52, Raw(8)).Flo32(60, Raw(13));
    meter.PutBytes(0xE1, 0x0C, 0x500, current.bytes);
    // The measured cold-water temperature is a three-byte device float at 0x92.
    meter.PutBytes(0xE1, 0x0C, 0x92, sim::EncodeDeviceFloat(8.5f, 3));
    // Flag byte 0x45 of settings memory 87/52. The default 0x02 (bit 1) makes the cold-water
    // temperature the measured 8.5.
    meter.PutBytes(0x87, 0x52, 0x45, {settingsFlags});
    // Each total is an Int24 whole part plus a float fraction. For example, the mass at 28 is 1000
    // + 0.5 from offset 0, and the energy at 40 is 400 + 0.125 from offset 16. The Int24 at 49 is
    // 90 minutes, giving 1.5 hours, and the one at 52 is 150 minutes, giving operating hours of
    // 2.5.
    Block totals(55);
    totals.Flo32(0, 0.5f).Flo32(4, 0.25f).Flo32(8, 0.75f).Flo32(16, 0.125f);
    totals.Int24(28, 1000).Int24(31, 2000).Int24(34, 3000).Int24(40, 400).Int24(49, 90).Int24(52, 150);
    meter.PutBytes(kClockType, kClockAddr, 8, totals.bytes);
    return meter;
}

// Rows 8, 9, 12 and 13: processor memory EF/0C, settings memory 88/52; the totals block at the
// cell that word 2 chooses.
sim::DeviceDescription F5G5Meter(uint32_t word2, uint32_t totalsCell, uint8_t settingsFlags = 0x02) {
    // Word 2 picks the series and row, and totalsCell must match the cell the reader derives from
    // it, or the read fails.
    sim::DeviceDescription meter = MeterWithWords(0x08, word2);
    meter.series = "F5/G5";
    meter.PutBytes(kClockType, kClockAddr, 1, kClock);
    Block current(76);
    current.Flo32(0, Raw(10)).Flo32(4, Raw(9)).Flo32(8, Raw(11)).Flo32(12, Raw(12)).Flo32(16, Raw(20));
    // The same bytes map differently per series. Series L reads 48 and 56 as third-channel flows
    // (values 2 and 5) and 32 as t3. G5 reads 48 and 52 as system 2 flows, 56 and 60 as its mass
    // flows, 32 and 36 as its temperatures, and 68 as its heat power.
    current.Flo32(20, 4.0f).Flo32(24, 70.5f).Flo32(28, 45.25f).Flo32(32, 12.5f).Flo32(36, 10.25f);
    current.Flo32(40, 6.5f).Flo32(44, 4.75f).Flo32(48, Raw(8)).Flo32(52, Raw(7)).Flo32(56, Raw(13));
    current.Flo32(60, Raw(14)).Flo32(68, Raw(19));
    meter.PutBytes(0xEF, 0x0C, 0x500, current.bytes);
    // Cold water is at 0x90 here, not 0x92 as for JW.
    meter.PutBytes(0xEF, 0x0C, 0x90, sim::EncodeDeviceFloat(8.5f, 3));
    meter.PutBytes(0x88, 0x52, 0x43, {settingsFlags});
    Block totals(58);
    // For G5, system 2 takes mass 3000 + 0.75 from offset 8, mass 4000 + 0.125 from offset 12,
    // energy 600 + 0.375 from offset 20, and hours 210 / 60 = 3.5 from offset 55.
    totals.Flo32(0, 0.5f).Flo32(4, 0.25f).Flo32(8, 0.75f).Flo32(12, 0.125f).Flo32(16, 0.0625f).Flo32(20, 0.375f);
    totals.Int24(28, 1000).Int24(31, 2000).Int24(34, 3000).Int24(37, 4000).Int24(40, 500).Int24(43, 600);
    totals.Int24(49, 90).Int24(52, 150).Int24(55, 210);
    meter.PutBytes(0xEF, 0x0C, totalsCell, totals.bytes);
    return meter;
}

// Row 10: processor memory EF/0C, settings memory 88/51, totals memory 87/50, clock from cell 3.
// Channel i = 2 × system + channel: G raw 2^-(10+i), M raw 2^-(16+i), t 70 + i/2, P 5 + i/4.
sim::DeviceDescription U837Meter(float divisor = -2.0f, uint8_t coldSource = 0x02) {
    // Word 2 0x08 selects the U837 reader, memory row 10.
    sim::DeviceDescription meter = MeterWithWords(0x08, 0x08);
    meter.series = "U837";
    // The clock chip's cell 3 is used for this series, not cell 1.
    meter.PutBytes(kClockType, kClockAddr, 3, kClock);
    Block current(116);
    for (int i = 0; i < 6; ++i) {
        // Channel i has G at 4i, M at 24 + 4i, t at 60 + 4i and P at 88 + 4i. Heat power for
        // system k is at 48 + 4k, the alternative cold value at 84, and the divisor at 112. Byte
        // 76 is therefore t of channel 4, which is 72.0.
        current.Flo32(4 * i, Raw(10 + i)).Flo32(24 + 4 * i, Raw(16 + i));
        current.Flo32(60 + 4 * i, 70.0f + 0.5f * i).Flo32(88 + 4 * i, 5.0f + 0.25f * i);
    }
    for (int k = 0; k < 3; ++k) current.Flo32(48 + 4 * k, Raw(20 + k));
    current.Flo32(84, 7.25f).Flo32(112, divisor);
    meter.PutBytes(0xEF, 0x0C, 0x500, current.bytes);
    meter.PutBytes(0xEF, 0x0C, 0xA6, sim::EncodeDeviceFloat(8.5f, 3));
    // Per-system flag bytes from cell 3: only system 1 has bit 1, so only its t3 is the measured
    // cold water. The byte at cell 7 is the cold-source byte used for systems 2 and 3.
    meter.PutBytes(0x88, 0x51, 0x03, {0x02, 0x00, 0x00});
    meter.PutBytes(0x88, 0x51, 0x07, {coldSource});
    Block totals(72);
    // For channel i the mass is 1000(i + 1) plus 0.125(i + 1). For system k the energy is 100(k +
    // 1) plus 0.25(k + 1), and the minutes 60(k + 1) + 30 become 1.5, 2.5 and 3.5 hours.
    for (int i = 0; i < 6; ++i) totals.Flo32(4 * i, 0.125f * (i + 1)).Int24(36 + 3 * i, 1000u * (i + 1));
    for (int k = 0; k < 3; ++k) {
        totals.Flo32(24 + 4 * k, 0.25f * (k + 1)).Int24(54 + 3 * k, 100u * (k + 1));
        totals.Int24(63 + 3 * k, 60u * (k + 1) + 30);
    }
    meter.PutBytes(0x87, 0x50, 0, totals.bytes);
    return meter;
}

// The F7 platform: checked reads of EF/0C at fixed cells, nine singles per per-channel cell
// (value base + index), three per per-system cell.
sim::DeviceDescription F7Meter(uint32_t word2) {
    sim::DeviceDescription meter = MeterWithWords(0x08, word2);
    meter.series = "F7";
    // The wake answer 0xDD means the simulator requests the handshake, the opening the
    // checked-read exchange expects.
    meter.wakeAnswer = 0xDD;
    // Writes count consecutive little-endian singles at cell, holding base + i. The block is sized
    // exactly, so no decoy is left inside.
    const auto put = [&](uint32_t cell, int count, float base) {
        Block block(4 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) block.Single(4 * static_cast<size_t>(i), base + static_cast<float>(i));
        meter.PutBytes(0xEF, 0x0C, cell, block.bytes);
    };
    put(200, 9, 10.0f);  // G
    put(240, 9, 20.0f);  // M
    put(280, 9, 30.0f);  // t
    put(340, 9, 40.0f);  // P
    put(320, 3, 50.0f);  // Q
    put(36, 1, 6.5f);    // cold water
    // Clock: month, year, hour, day, (unused), minute.
    meter.PutBytes(0xEF, 0x0C, 30, {0x11, 0x26, 0x13, 0x28, 0x9C, 0x45});
    put(884, 9, 100.0f);  // V
    put(800, 9, 200.0f);  // M
    put(840, 3, 300.0f);  // E
    // Minutes per system (90, 120, 150) become 1.5, 2.0 and 2.5 hours, and 600 minutes at cell 860
    // become operating hours of 10.0.
    meter.PutBytes(0xEF, 0x0C, 864, Block(12).Single(0, 90.0f).Single(4, 120.0f).Single(8, 150.0f).bytes);
    meter.PutBytes(0xEF, 0x0C, 860, Block(4).Single(0, 600.0f).bytes);
    return meter;
}

// One reading of a simulated meter through ReadCurrentValues.
struct Reading {
    // ok stays false if the line could not be opened.
    bool ok = false;
    TAllCurData current;
    TAllTotalData totals;
};

// Each reading builds its own simulator and line at 9600 baud, so no state carries over between
// readings.
Reading ReadMeter(const sim::DeviceDescription& meter, LineKind kind = LineKind::Tcp) {
    sim::Simulator device(meter, Patience());
    auto line = ConnectTo(device, kind, 9600);
    Reading reading;
    EXPECT_TRUE(line) << device.Error();
    if (line) reading.ok = ReadCurrentValues(line.get(), &reading.current, &reading.totals);
    return reading;
}

// Clock bytes are read digit by digit from their hexadecimal form, for example 0x45 gives minute
// 45 and 0x13 gives hour 13, and the two-digit year is placed in the 2000s.
void ExpectClock(const TAllCurData& current) {
    EXPECT_EQ(current.Day, 28);
    EXPECT_EQ(current.Month, 11);
    EXPECT_EQ(current.Year, 2026);
    EXPECT_EQ(current.Hour, 13);
    EXPECT_EQ(current.Minute, 45);
}

class ReadersOverLines : public testing::TestWithParam<LineKind> {};

TEST_P(ReadersOverLines, JwJuReadsOneSystemAndTotalsFromTheClockChip) {
    const Reading reading = ReadMeter(JwMeter(), GetParam());
    ASSERT_TRUE(reading.ok);
    const TAllCurData& cur = reading.current;
    EXPECT_TRUE(cur.HasChannel3);
    EXPECT_FALSE(cur.HasT3);
    EXPECT_TRUE(cur.LimitedPressures);
    EXPECT_EQ(cur.Systems, 1);
    ExpectClock(cur);
    EXPECT_EQ(cur.DeviceNumber, "77-1234");
    // Only the first two flows are divided. Scaled(10) / 4 = 858.306884765625, still exact because
    // the divisor is a power of two.
    const float expected[13] = {Scaled(10) / 4, Scaled(9) / 4, Scaled(8), Scaled(11), Scaled(12), Scaled(13),
                                70.5f,          45.25f,        0.0f,      6.5f,       4.75f,      0.0f,
                                Scaled(20)};
    for (int v = 0; v < 13; ++v) EXPECT_EQ(cur.Values[0][v], expected[v]) << "value " << v;
    EXPECT_EQ(cur.ColdWaterTemp, 8.5f);

    const TAllTotalData& tot = reading.totals;
    EXPECT_FALSE(tot.HasVolumes);
    EXPECT_TRUE(tot.HasChannel3);
    EXPECT_EQ(tot.Systems, 1);
    // The first three total slots stay 0 because HasVolumes is false. The last slot is 90 minutes
    // / 60 = 1.5 hours.
    const float totals[8] = {0, 0, 0, 1000.5f, 2000.25f, 3000.75f, 400.125f, 1.5f};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(tot.Totals[0][v], totals[v]) << "total " << v;
    EXPECT_EQ(tot.OperatingHours, 2.5f);
}

TEST_P(ReadersOverLines, F5G5ReadsOneSystemOrTwoByTheG5Bit) {
    {
        SCOPED_TRACE("series L, one system of three channels");
        // Word 2 0x01 selects series L, row 8, with its totals at cell 8.
        const Reading reading = ReadMeter(F5G5Meter(0x01, 8), GetParam());
        ASSERT_TRUE(reading.ok);
        const TAllCurData& cur = reading.current;
        EXPECT_TRUE(cur.HasChannel3 && cur.HasT3 && cur.LimitedPressures);
        EXPECT_EQ(cur.Systems, 1);
        ExpectClock(cur);
        const float expected[13] = {Scaled(10) / 4, Scaled(9) / 4, Scaled(8), Scaled(11), Scaled(12), Scaled(13),
                                    70.5f,          45.25f,        12.5f,     6.5f,       4.75f,      0.0f,
                                    Scaled(20)};
        for (int v = 0; v < 13; ++v) EXPECT_EQ(cur.Values[0][v], expected[v]) << "value " << v;
        // With one system, the second system's values stay zero.
        for (float value : cur.Values[1]) EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(cur.ColdWaterTemp, 8.5f);

        const TAllTotalData& tot = reading.totals;
        EXPECT_FALSE(tot.HasVolumes);
        EXPECT_TRUE(tot.HasChannel3);
        EXPECT_EQ(tot.Systems, 1);
        const float totals[8] = {0, 0, 0, 1000.5f, 2000.25f, 3000.75f, 500.0625f, 1.5f};
        for (int v = 0; v < 8; ++v) EXPECT_EQ(tot.Totals[0][v], totals[v]) << "total " << v;
        EXPECT_EQ(tot.OperatingHours, 2.5f);
    }
    {
        SCOPED_TRACE("series G5, two systems of two channels");
        // Word 2 0x80 sets the G5 bit, and the totals must then be at cell 0x300.
        const Reading reading = ReadMeter(F5G5Meter(0x80, 0x300), GetParam());
        ASSERT_TRUE(reading.ok);
        const TAllCurData& cur = reading.current;
        EXPECT_FALSE(cur.HasChannel3 || cur.HasT3);
        EXPECT_TRUE(cur.LimitedPressures);
        EXPECT_EQ(cur.Systems, 2);
        const float first[13] = {Scaled(10) / 4, Scaled(9) / 4, 0.0f, Scaled(11), Scaled(12), 0.0f, 70.5f,
                                 45.25f,         0.0f,          6.5f, 4.75f,      0.0f,       Scaled(20)};
        const float second[13] = {Scaled(8), Scaled(7), 0.0f, Scaled(13), Scaled(14), 0.0f, 12.5f,
                                  10.25f,    0.0f,      0.0f, 0.0f,       0.0f,       Scaled(19)};
        for (int v = 0; v < 13; ++v) {
            EXPECT_EQ(cur.Values[0][v], first[v]) << "system 1 value " << v;
            EXPECT_EQ(cur.Values[1][v], second[v]) << "system 2 value " << v;
        }

        const TAllTotalData& tot = reading.totals;
        EXPECT_FALSE(tot.HasVolumes || tot.HasChannel3);
        EXPECT_EQ(tot.Systems, 2);
        const float totals1[8] = {0, 0, 0, 1000.5f, 2000.25f, 0, 500.0625f, 1.5f};
        const float totals2[8] = {0, 0, 0, 3000.75f, 4000.125f, 0, 600.375f, 2.5f};
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(tot.Totals[0][v], totals1[v]) << "system 1 total " << v;
            EXPECT_EQ(tot.Totals[1][v], totals2[v]) << "system 2 total " << v;
        }
        // 210 minutes / 60 = 3.5.
        EXPECT_EQ(tot.OperatingHours, 3.5f);
    }
}

TEST_P(ReadersOverLines, U837ReadsThreeSystemsOfTwoChannels) {
    const Reading reading = ReadMeter(U837Meter(), GetParam());
    ASSERT_TRUE(reading.ok);
    const TAllCurData& cur = reading.current;
    EXPECT_FALSE(cur.HasChannel3 || cur.LimitedPressures);
    EXPECT_TRUE(cur.HasT3);
    EXPECT_EQ(cur.Systems, 3);
    ExpectClock(cur);
    EXPECT_EQ(cur.ColdWaterTemp, 8.5f);
    // A negative divisor divides: G = scaled / -2. t3: system 1 by its flag the measured cold
    // water, systems 2 and 3 by the cold-source byte the value at byte 76 (t1 of system 3).
    const float expected[3][13] = {
        {-Scaled(11), -Scaled(12), 0, Scaled(16), Scaled(17), 0, 70.0f, 70.5f, 8.5f, 5.0f, 5.25f, 0, Scaled(20)},
        {-Scaled(13), -Scaled(14), 0, Scaled(18), Scaled(19), 0, 71.0f, 71.5f, 72.0f, 5.5f, 5.75f, 0, Scaled(21)},
        {-Scaled(15), -Scaled(16), 0, Scaled(20), Scaled(21), 0, 72.0f, 72.5f, 72.0f, 6.0f, 6.25f, 0, Scaled(22)},
    };
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 13; ++v) EXPECT_EQ(cur.Values[s][v], expected[s][v]) << "system " << s + 1 << " value " << v;

    const TAllTotalData& tot = reading.totals;
    EXPECT_FALSE(tot.HasVolumes || tot.HasChannel3);
    EXPECT_EQ(tot.Systems, 3);
    const float totals[3][8] = {
        {0, 0, 0, 1000.125f, 2000.25f, 0, 100.25f, 1.5f},
        {0, 0, 0, 3000.375f, 4000.5f, 0, 200.5f, 2.5f},
        {0, 0, 0, 5000.625f, 6000.75f, 0, 300.75f, 3.5f},
    };
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 8; ++v) EXPECT_EQ(tot.Totals[s][v], totals[s][v]) << "system " << s + 1 << " total " << v;
    // This series leaves operating hours at -1, while the others derive them from minutes.
    EXPECT_EQ(tot.OperatingHours, -1.0f);
}

TEST_P(ReadersOverLines, F7ReadsCheckedBlocksOfLittleEndianSingles) {
    struct Case {
        uint32_t word2;
        int systems;
        int channels;
    };
    // Bits 9-11 are the systems (outside 1 to 3: one), bits 12-14 the channels (outside 2 to 3:
    // three).
    const Case cases[] = {{0x0100 | 2u << 9 | 2u << 12, 2, 2}, {0x0100 | 5u << 9 | 1u << 12, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 2 0x" << std::hex << c.word2);
        const Reading reading = ReadMeter(F7Meter(c.word2), GetParam());
        ASSERT_TRUE(reading.ok);
        const TAllCurData& cur = reading.current;
        EXPECT_EQ(cur.Systems, c.systems);
        EXPECT_EQ(cur.HasChannel3, c.channels == 3);
        EXPECT_EQ(cur.HasT3, c.channels == 3);
        EXPECT_FALSE(cur.LimitedPressures);
        ExpectClock(cur);
        EXPECT_EQ(cur.ColdWaterTemp, 6.5f);
        EXPECT_EQ(cur.DeviceNumber, "77-1234");
        const TAllTotalData& tot = reading.totals;
        EXPECT_TRUE(tot.HasVolumes);
        EXPECT_EQ(tot.HasChannel3, c.channels == 3);
        EXPECT_EQ(tot.Systems, c.systems);
        EXPECT_EQ(tot.OperatingHours, 10.0f);
        for (int s = 0; s < 3; ++s) {
            const bool system = s < c.systems;
            for (int ch = 0; ch < 3; ++ch) {
                const bool there = system && ch < c.channels;
                // Channels are packed densely across systems. With two channels, system 2 channel
                // 1 reads the single at index 2 + 1 = 3 of each block.
                const float index = static_cast<float>(s * c.channels + ch);
                EXPECT_EQ(cur.Values[s][kCurFlow + ch], there ? 10.0f + index : 0.0f) << s << "." << ch;
                EXPECT_EQ(cur.Values[s][kCurMassFlow + ch], there ? 20.0f + index : 0.0f) << s << "." << ch;
                EXPECT_EQ(cur.Values[s][kCurTemperature + ch], there ? 30.0f + index : 0.0f) << s << "." << ch;
                EXPECT_EQ(cur.Values[s][kCurPressure + ch], there ? 40.0f + index : 0.0f) << s << "." << ch;
                EXPECT_EQ(tot.Totals[s][kTotalVolume + ch], there ? 100.0f + index : 0.0f) << s << "." << ch;
                EXPECT_EQ(tot.Totals[s][kTotalMass + ch], there ? 200.0f + index : 0.0f) << s << "." << ch;
            }
            EXPECT_EQ(cur.Values[s][kCurHeatPower], system ? 50.0f + s : 0.0f);
            EXPECT_EQ(tot.Totals[s][kTotalEnergy], system ? 300.0f + s : 0.0f);
            EXPECT_EQ(tot.Totals[s][kTotalHours], system ? 1.5f + 0.5f * s : 0.0f);
        }
    }
}

// Each ReadersOverLines test runs twice: over a pty serial line and over loopback TCP.
INSTANTIATE_TEST_SUITE_P(Lines, ReadersOverLines, testing::Values(LineKind::Serial, LineKind::Tcp),
                         [](const auto& info) { return info.param == LineKind::Serial ? "Serial" : "Tcp"; });

TEST(DeviceReaders, ClassAndMemoryRowFollowIdentificationWord2) {
    struct Case {
        uint32_t word2;
        const char* reader;
        int typeIndex;
    };
    const Case cases[] = {
        {0x000, "JW", 2},     {0x001, "F5G5", 8},  {0x005, "F5G5", 8}, {0x004, "F5G5", 9},
        {0x040, "F5G5", 12},  {0x0C1, "F5G5", 13}, {0x008, "U837", 10}, {0x009, "F5G5", 8},
        {0x1FF, "F7", 14},    {0x010, "JW", 2},
    };
    for (const Case& c : cases) {
        // With a null port, CreateDeviceReader only chooses the class and row. Bit 3 (0x008,
        // 0x010) gives JW or U837 only when bit 0 is clear, and 0x009 still goes to F5G5.
        const std::unique_ptr<DeviceBaseClass> reader = CreateDeviceReader(nullptr, c.word2);
        const char* kind = dynamic_cast<Device_JW_JU*>(reader.get())   ? "JW"
                           : dynamic_cast<Device_F5_G5*>(reader.get()) ? "F5G5"
                           : dynamic_cast<Device_U837*>(reader.get())  ? "U837"
                           : dynamic_cast<Device_F7*>(reader.get())    ? "F7"
                                                                       : "none";
        EXPECT_STREQ(kind, c.reader) << "word 2 0x" << std::hex << c.word2;
        EXPECT_EQ(reader->TypeIndex(), c.typeIndex) << "word 2 0x" << std::hex << c.word2;
    }
    // isG5 follows bit 0x80 of word 2, so 0x41 is not G5.
    EXPECT_TRUE(Device_F5_G5(nullptr, 0x80).isG5);
    EXPECT_FALSE(Device_F5_G5(nullptr, 0x41).isG5);
}

TEST(DeviceReaders, ColdWaterTemperatureFollowsTheSettingsFlags) {
    struct Case {
        const char* what;
        sim::DeviceDescription meter;
        float cold;
    };
    const Case cases[] = {
        {"JW bit 1: measured", JwMeter(0x06), 8.5f},
        {"JW bit 2: t3, which this series never sets", JwMeter(0x04), 0.0f},
        {"JW neither: t2", JwMeter(0x00), 45.25f},
        {"F5 bit 2: t3", F5G5Meter(0x01, 8, 0x04), 12.5f},
        {"U837 cold source bit 1 clear: t3 of systems 2 and 3 from byte 84", U837Meter(-2.0f, 0x00), 7.25f},
    };
    for (const Case& c : cases) {
        const Reading reading = ReadMeter(c.meter);
        ASSERT_TRUE(reading.ok) << c.what;
        // For U837 the cold source affects system 3's t3, so that value is checked instead of
        // ColdWaterTemp.
        const float cold = reading.current.Systems == 3 ? reading.current.Values[2][kCurTemperature + 2]
                                                        : reading.current.ColdWaterTemp;
        EXPECT_EQ(cold, c.cold) << c.what;
    }
}

TEST(DeviceReaders, DivisorRulesDifferPerSeries) {
    struct Case {
        const char* what;
        sim::DeviceDescription meter;
        float g1;
    };
    // JW reports zero for both zero and negative divisors. U837 also gives zero for a zero divisor
    // but divides by positive and negative ones: 0.5 doubles Scaled(10).
    const Case cases[] = {
        {"JW zero divisor", JwMeter(0x02, 0.0f), 0.0f},
        {"JW negative divisor", JwMeter(0x02, -2.0f), 0.0f},
        {"U837 zero divisor", U837Meter(0.0f), 0.0f},
        {"U837 positive divisor", U837Meter(0.5f), 2 * Scaled(10)},
    };
    for (const Case& c : cases) {
        const Reading reading = ReadMeter(c.meter);
        ASSERT_TRUE(reading.ok) << c.what;
        EXPECT_EQ(reading.current.Values[0][kCurFlow], c.g1) << c.what;
        // Flows that are never divided are read whatever the divisor.
        EXPECT_NE(reading.current.Values[0][kCurMassFlow], 0.0f) << c.what;
    }
}

TEST(DeviceReaders, F5TotalsLieWhereWord2Says) {
    // The block is only at the expected cell, so a reader looking elsewhere fails.
    const std::pair<uint32_t, uint32_t> cases[] = {{0x01, 8}, {0x40000001, 0x308}, {0x40000080, 0x300}};
    for (const auto& [word2, cell] : cases) {
        const Reading reading = ReadMeter(F5G5Meter(word2, cell));
        EXPECT_TRUE(reading.ok) << "word 2 0x" << std::hex << word2;
        EXPECT_EQ(reading.totals.Totals[0][kTotalMass], 1000.5f) << "word 2 0x" << std::hex << word2;
    }
}

TEST(DeviceReaders, DeviceNumberIsTheBlockUpToAZeroAtMost19Characters) {
    struct Case {
        std::string block;
        std::string number;
    };
    // The number stops at the first zero byte or after 19 characters, whichever comes first.
    const Case cases[] = {
        {"1234567890123456789", "1234567890123456789"},
        // A block longer than any number is received whole and cut, not refused or overrun.
        {std::string(200, '7') + "tail", std::string(19, '7')},
        {std::string("12345\0junk", 10), "12345"},
        // Code page 1251 bytes become UTF-8 inside the program.
        {"\xB9 5", "№ 5"},
    };
    for (const Case& c : cases) {
        sim::DeviceDescription meter;
        meter.deviceNumber = c.block;
        sim::Simulator device(meter, Patience());
        auto line = ConnectTo(device, LineKind::Tcp, 9600);
        ASSERT_TRUE(line) << device.Error();
        // The JW reader is used directly, with word 2 of 0, just to read the number.
        Device_JW_JU reader(line.get(), 0);
        std::string number = "before";
        ASSERT_TRUE(reader.ReadDeviceNumber(number)) << device.Log().Dump();
        EXPECT_EQ(number, c.number);
    }

    // A refused command leaves the number as it was.
    sim::DeviceDescription meter;
    meter.deviceNumber = "12345";
    sim::Simulator device(meter, Patience());
    auto line = ConnectTo(device, LineKind::Tcp, 9600);
    ASSERT_TRUE(line) << device.Error();
    // The pushed fault answers with status 4, so the number command fails and the argument must
    // stay unchanged.
    device.Faults().Push(sim::Fault::Status(4));
    std::string number = "before";
    EXPECT_FALSE(Device_JW_JU(line.get(), 0).ReadDeviceNumber(number));
    EXPECT_EQ(number, "before");
}

TEST(DeviceReaders, ReadCurrentValuesGivesZerosWithoutAReaderAndKeepsWhatCameBeforeAFailure) {
    {
        SCOPED_TRACE("identification word 1 without bit 3: no reader class, zero values");
        // Word 1 lacks bit 3, so no reader is made, yet the call still succeeds with zero systems
        // and an empty number.
        const Reading reading = ReadMeter(MeterWithWords(0x0100, 0));
        EXPECT_TRUE(reading.ok);
        EXPECT_EQ(reading.current.Systems, 0);
        EXPECT_EQ(reading.current.DeviceNumber, "");
    }
    {
        SCOPED_TRACE("the totals memory is missing: the current values stay");
        sim::DeviceDescription meter = U837Meter();
        // Dropping every cell of type 0x87 removes the U837 totals memory, so the read fails after
        // the current values are already filled in.
        std::erase_if(meter.memory, [](const auto& cell) { return cell.first.devType == 0x87; });
        const Reading reading = ReadMeter(meter);
        EXPECT_FALSE(reading.ok);
        EXPECT_EQ(reading.current.Systems, 3);
        EXPECT_EQ(reading.current.ColdWaterTemp, 8.5f);
        EXPECT_EQ(reading.current.DeviceNumber, "77-1234");
    }
    {
        SCOPED_TRACE("identification word 2 is missing");
        sim::DeviceDescription meter = JwMeter();
        // Without word 2 no reader can be chosen, so the whole read fails.
        meter.memory.erase({0xE1, 0x0C, 0x4004});
        EXPECT_FALSE(ReadMeter(meter).ok);
    }
    TAllCurData current;
    TAllTotalData totals;
    // ReadCurrentValues returns false when given a null port.
    EXPECT_FALSE(ReadCurrentValues(nullptr, &current, &totals));
}

}  // namespace
