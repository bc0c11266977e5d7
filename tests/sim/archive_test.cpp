// The device's side of archive commands: status bytes, records newest first in each block
// format, one block per 0x01, the stop byte, a new wake in the middle, the end of a transfer.

#include <gtest/gtest.h>

#include "meters.h"
#include "program_end.h"
#include "protocol/link_constants.h"

namespace {

using namespace std::chrono_literals;

class ArchiveCommands : public ::testing::TestWithParam<Transport> {
protected:
    std::unique_ptr<ProgramEnd> Start(sim::Simulator& device) { return ProgramEnd::Start(device, GetParam()); }
};

Bytes Counting(size_t count, uint8_t from) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(from + i);
    return bytes;
}

struct FormatCase {
    const char* name;
    sim::Archive archive;
    Bytes newest, older, end;  // blocks as they travel, length bytes included
};

std::vector<FormatCase> FormatCases() {
    const Bytes big = Counting(300, 0);
    return {
        {"8bit",
         {sim::BlockFormat::Bits8, {{{0x15, 0x06, 0x10, 0x24}, {}}, {{0x14, 0x06, 0x10, 0x24}, {}}}},
         {0x04, 0x15, 0x06, 0x10, 0x24},
         {0x04, 0x14, 0x06, 0x10, 0x24},
         {0x00}},
        {"twopart",
         {sim::BlockFormat::TwoPart, {{{0x15, 0x06, 0x10}, {0xAA, 0xBB}}, {{0x14, 0x06}, {0xCC}}}},
         {0x03, 0x15, 0x06, 0x10, 0x02, 0xAA, 0xBB},
         {0x02, 0x14, 0x06, 0x01, 0xCC},
         {0x00}},
        // 300 bytes: the length travels least significant byte first, 0x2C 0x01.
        {"16bit",
         {sim::BlockFormat::Bits16, {{big, {}}, {{0x14, 0x06}, {}}}},
         Join({{0x2C, 0x01}, big}),
         {0x02, 0x00, 0x14, 0x06},
         {0x00, 0x00}},
    };
}

TEST_P(ArchiveCommands, StreamsNewestFirstOneBlockPerAckAndStopsOnStopByte) {
    for (const auto& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        sim::DeviceDescription meter = Meter(0x08);
        meter.archives[0x27] = c.archive;
        sim::Simulator device(meter, Patience(500ms));
        auto line = Start(device);
        ASSERT_TRUE(line);

        EXPECT_EQ(line->Exchange({0x80, 0x27}, 2 + c.newest.size()), Join({{0x08, 0x01}, c.newest}));
        EXPECT_EQ(line->Exchange({0x01}, c.older.size()), c.older);
        EXPECT_EQ(line->Exchange({0x08}, 0), Bytes{});  // stopped: the end is not sent

        // The whole archive again, this time to its end, which the program does not answer.
        EXPECT_EQ(line->Exchange({0x80, 0x27}, 2 + c.newest.size()), Join({{0x08, 0x01}, c.newest}));
        EXPECT_EQ(line->Exchange({0x01}, c.older.size()), c.older);
        EXPECT_EQ(line->Exchange({0x01}, c.end.size()), c.end);
        EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0x08});
    }
}

TEST_P(ArchiveCommands, StatusTellsEmptyAndMissingArchives) {
    sim::Simulator device(Meter(0x08), Patience(300ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80, 0x04}, 2), (Bytes{0x08, 0x04}));  // hour archive: empty
    EXPECT_EQ(line->Exchange({0x80, 0x24}, 2), (Bytes{0x08, 0x08}));  // no journal
    EXPECT_EQ(line->Exchange({0x80, 0x07}, 2), (Bytes{0x08, 0x08}));  // clearing is the archiver's
}

TEST_P(ArchiveCommands, DeviceNumberIsOneBlockWithNothingAfterIt) {
    sim::DeviceDescription meter = Meter(0xDD);
    sim::Simulator device(meter, Patience(300ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    const Bytes a(HandshakeAnswerA.begin(), HandshakeAnswerA.end());
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
    EXPECT_EQ(line->Exchange(Join({a, {0x08}}), 7), (Bytes{0x01, 0x05, '1', '2', '3', '4', '5'}));
    EXPECT_EQ(line->Exchange({0x01}, 0), Bytes{});
}

TEST_P(ArchiveCommands, EmptyDeviceNumberIsTheZeroLength) {
    sim::DeviceDescription meter = Meter(0x08);
    meter.deviceNumber.clear();
    sim::Simulator device(meter, Patience(300ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80, 0x08}, 3), (Bytes{0x08, 0x01, 0x00}));
}

TEST_P(ArchiveCommands, NewWakeAbandonsTheTransfer) {
    sim::Simulator device(Meter(0x08), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    const Bytes newest{0x05, 0x15, 0x06, 0x10, 0x24, 0xAA};
    EXPECT_EQ(line->Exchange({0x80, 0x05}, 8), Join({{0x08, 0x01}, newest}));
    // Instead of an ack, a new exchange: it starts again from the newest record.
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0x08});
    EXPECT_EQ(line->Exchange({0x05}, 7), Join({{0x01}, newest}));
}

TEST_P(ArchiveCommands, CommandAfterHandshakeAnswerB) {
    sim::DeviceDescription meter = Meter(0xDD);
    meter.archives[4] = {sim::BlockFormat::Bits16, {{{0x12, 0x06, 0x15, 0x10}, {}}}};
    sim::Simulator device(meter, Patience(300ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    const Bytes b(HandshakeAnswerB.begin(), HandshakeAnswerB.end());
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
    EXPECT_EQ(line->Exchange(Join({b, {0x04}}), 7), (Bytes{0x01, 0x04, 0x00, 0x12, 0x06, 0x15, 0x10}));
    EXPECT_EQ(line->Exchange({0x01}, 2), (Bytes{0x00, 0x00}));
}

TEST_P(ArchiveCommands, EmptySecondPartEndsTheTransfer) {
    sim::DeviceDescription meter = Meter(0x08);
    meter.archives[5] = {sim::BlockFormat::TwoPart, {{{0x15, 0x06}, {}}, {{0x14, 0x06}, {0x01}}}};
    sim::Simulator device(meter, Patience(1000ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80, 0x05}, 6), (Bytes{0x08, 0x01, 0x02, 0x15, 0x06, 0x00}));
    // The program does not answer such a record, and the device does not wait for it: an ack
    // now finds the transfer over.
    EXPECT_EQ(line->Exchange({0x01}, 0), Bytes{});
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0x08});
}

INSTANTIATE_TEST_SUITE_P(Transports, ArchiveCommands, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return TransportName(info.param); });

}  // namespace
