// The adapter's side of the cell exchanges, driven with raw bytes over a real pseudo-terminal
// and over loopback TCP.

#include <gtest/gtest.h>

#include "meters.h"
#include "program_end.h"
#include "protocol/link_constants.h"

namespace {

using namespace std::chrono_literals;

const Bytes kA(HandshakeAnswerA.begin(), HandshakeAnswerA.end());
const Bytes kB(HandshakeAnswerB.begin(), HandshakeAnswerB.end());

class DataLink : public ::testing::TestWithParam<Transport> {
protected:
    std::unique_ptr<ProgramEnd> Start(sim::Simulator& device) { return ProgramEnd::Start(device, GetParam()); }
};

TEST_P(DataLink, ReadAfterReadyAnswerIsLoggedByteForByte) {
    sim::Simulator device(Meter(0x08), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0x08});
    EXPECT_EQ(line->Exchange({0x02}, 1), Bytes{0x01});
    // Clock chip, cell 1, two bytes; the closing byte is the sum of the data.
    EXPECT_EQ(line->Exchange({0x40, 0x68, 0x00, 0x01, 0x02}, 4), (Bytes{0x00, 0x30, 0x12, 0x42}));

    using sim::Direction;
    const std::vector<sim::LoggedByte> expected{
        {Direction::ToDevice, 0x80},   {Direction::FromDevice, 0x08}, {Direction::ToDevice, 0x02},
        {Direction::FromDevice, 0x01}, {Direction::ToDevice, 0x40},   {Direction::ToDevice, 0x68},
        {Direction::ToDevice, 0x00},   {Direction::ToDevice, 0x01},   {Direction::ToDevice, 0x02},
        {Direction::FromDevice, 0x00}, {Direction::FromDevice, 0x30}, {Direction::FromDevice, 0x12},
        {Direction::FromDevice, 0x42}};
    EXPECT_EQ(device.Log().Entries(), expected) << device.Log().Dump();
    EXPECT_EQ(device.Log().Dump(), "> 80 < 08 > 02 < 01 > 40 68 00 01 02 < 00 30 12 42");
    EXPECT_EQ(device.Log().Received(), (Bytes{0x80, 0x02, 0x40, 0x68, 0x00, 0x01, 0x02}));
    EXPECT_EQ(device.Log().Sent(), (Bytes{0x08, 0x01, 0x00, 0x30, 0x12, 0x42}));
    device.Log().Clear();
    line->Send({0x80});
    EXPECT_TRUE(device.Log().WaitForCount(sim::Direction::FromDevice, 1, 2s));
    EXPECT_EQ(device.Log().Dump(), "> 80 < 08");
}

TEST_P(DataLink, ReadAfterHandshakeAnswerA) {
    sim::Simulator device(Meter(0xDD), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
    // The answer is followed by the command at once, with nothing awaited in between.
    EXPECT_EQ(line->Exchange(Join({kA, {0x02}}), 1), Bytes{0x01});
    EXPECT_EQ(line->Exchange({0x9F, 0x0A, 0x80, 0x78, 0x04}, 6), (Bytes{0x00, 0x82, 0x20, 0x00, 0x00, 0xA2}));
}

TEST_P(DataLink, WriteChangesTheMemory) {
    sim::Simulator device(Meter(0x08), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80, 0x01}, 2), (Bytes{0x08, 0x01}));
    EXPECT_EQ(line->Exchange({0x87, 0x50, 0x00, 0x00, 0x01}, 1), Bytes{0x00});
    EXPECT_EQ(line->Exchange({0xFE}, 1), Bytes{0x00});
    EXPECT_EQ(device.Device().memory.at({0x87, 0x50, 0x0000}), 0xFE);
    EXPECT_EQ(line->Exchange({0x80, 0x02, 0x87, 0x50, 0x00, 0x00, 0x01}, 5), (Bytes{0x08, 0x01, 0x00, 0xFE, 0xFE}));
}

TEST_P(DataLink, CheckedReadCarriesModbusCrcLowByteFirst) {
    sim::Simulator device(Meter(0xDD), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
    // 8-byte header: read, type, address, the 32-bit cell 0x00010000, 6 bytes.
    const Bytes answer = line->Exchange(Join({kB, {0x02, 0xEF, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x06}}), 9);
    EXPECT_EQ(answer, (Bytes{0x50, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
}

TEST_P(DataLink, CellsAreKeyedAsSentOnTheWire) {
    sim::Simulator device(Meter(0x08), Patience(500ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    struct Case {
        Bytes header;
        Bytes answer;  // after the ack
    };
    const Case cases[] = {
        // The flow limits lie at 0x8078 as sent; a program that forgot to add 0x8000 asks for a
        // cell no unit answers: status 8, nothing else.
        {{0x9F, 0x0A, 0x80, 0x78, 0x04}, {0x00, 0x82, 0x20, 0x00, 0x00, 0xA2}},
        {{0x9F, 0x0A, 0x00, 0x78, 0x04}, {0x08}},
        {{0x9F, 0x0B, 0x80, 0x78, 0x04}, {0x08}},  // another unit address
        {{0x9F, 0x0A, 0x80, 0x7A, 0x04}, {0x08}},  // runs past the last cell
        {{0x9F, 0x0A, 0x80, 0x78, 0x00}, {0x06}},  // a count of 0 is refused
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line->Exchange({0x80, 0x02}, 2), (Bytes{0x08, 0x01}));
        EXPECT_EQ(line->Exchange(c.header, c.answer.size()), c.answer) << device.Log().Dump();
    }
}

TEST_P(DataLink, ResyncZerosAndUnknownHandshakesAreIgnored) {
    sim::Simulator device(Meter(0xDD), Patience(300ms));
    auto line = Start(device);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Exchange(Bytes(20, 0x00), 0), Bytes{});
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0xDD});
    // Not one of the two answers the adapter knows: it takes no command.
    EXPECT_EQ(line->Exchange({0x12, 0x34, 0x02}, 0), Bytes{});
    EXPECT_EQ(line->Exchange(Join({Bytes(20, 0x00), {0x80}}), 1), Bytes{0xDD});
    EXPECT_EQ(line->Exchange(Join({kA, {0x02, 0x40, 0x68, 0x00, 0x01, 0x01}}), 4), (Bytes{0x01, 0x00, 0x30, 0x30}));
}

INSTANTIATE_TEST_SUITE_P(Transports, DataLink, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return TransportName(info.param); });

}  // namespace
