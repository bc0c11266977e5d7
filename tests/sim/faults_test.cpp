// Faults committed on purpose, one exchange at a time, and the device's pacing.

#include <gtest/gtest.h>

#include "meters.h"
#include "program_end.h"
#include "protocol/link_constants.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Wake, command 0x02 and the two-byte clock read at cell 1; without a fault the answer is 08 01 00
// 30 12 42.
const Bytes kClockRead{0x80, 0x02, 0x40, 0x68, 0x00, 0x01, 0x02};
// Wake, handshake answer B and the checked read of six bytes at cell 0x00010000; without a fault a
// meter waking with DD answers DD 50 01 03 00 00 00 01 84 0A.
const Bytes kCheckedRead = Join({{0x80}, Bytes(HandshakeAnswerB.begin(), HandshakeAnswerB.end()),
                                 {0x02, 0xEF, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x06}});

class Faults : public ::testing::TestWithParam<Transport> {};

// Each case builds a fresh device, pushes one fault and checks it was used up; then twenty zero
// bytes must get no answer and a wake must get the normal wake answer, so the fault reached no
// further than its one exchange. The bad CRC case expects 7B F5, the complements of the correct 84
// 0A, and "no data ready" expects 51 where the checked read's ack is 50.
TEST_P(Faults, EachFaultSpoilsOneExchangeOnly) {
    struct Case {
        const char* name;
        uint8_t wakeAnswer;
        sim::Fault fault;
        Bytes request;
        Bytes answer;  // with the fault
    };
    const Case cases[] = {
        {"another wake answer", 0x08, sim::Fault::WakeAnswer(0x07), kClockRead, {0x07}},
        {"no answer", 0x08, sim::Fault::NoAnswer(), kClockRead, {}},
        {"wrong ack", 0x08, sim::Fault::WrongAck(0x05), kClockRead, {0x08, 0x05}},
        {"line busy", 0x08, sim::Fault::Status(7), kClockRead, {0x08, 0x01, 0x07}},
        {"short data", 0x08, sim::Fault::ShortData(1), kClockRead, {0x08, 0x01, 0x00, 0x30}},
        {"no closing byte", 0x08, sim::Fault::NoClosingByte(), kClockRead, {0x08, 0x01, 0x00, 0x30, 0x12}},
        {"archive chips failed", 0x08, sim::Fault::Status(2), {0x80, 0x05}, {0x08, 0x02}},
        {"short block", 0x08, sim::Fault::ShortData(2), {0x80, 0x05}, {0x08, 0x01, 0x05, 0x15, 0x06}},
        {"bad crc", 0xDD, sim::Fault::BadCrc(), kCheckedRead,
         {0xDD, 0x50, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x7B, 0xF5}},
        {"straggling rest", 0x08, sim::Fault::Straggle(0x55, 5, 2, 20ms), kClockRead, {0x55, 0x55, 0x55, 0x55, 0x55}},
        {"no data ready", 0xDD, sim::Fault::WrongAck(0x51), kCheckedRead, {0xDD, 0x51}},
        {"short checked data", 0xDD, sim::Fault::ShortData(7), kCheckedRead,
         {0xDD, 0x50, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Simulator device(Meter(c.wakeAnswer), Patience(100ms));
        auto line = ProgramEnd::Start(device, GetParam());
        ASSERT_TRUE(line);
        device.Faults().Push(c.fault);
        EXPECT_EQ(line->Exchange(c.request, c.answer.size()), c.answer);
        EXPECT_EQ(device.Faults().Pending(), 0u);
        // 150 ms is longer than the device's 100 ms patience.
        line->Drain(150ms);  // let the device give up what it still waits for
        EXPECT_EQ(line->Exchange(Bytes(20, 0x00), 0), Bytes{});
        EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{c.wakeAnswer});
    }
}

// Nothing may come in the first 100 ms, and the wake answer must come no sooner than 200 ms after
// the send.
TEST_P(Faults, DelayHoldsTheWakeAnswerBack) {
    sim::Simulator device(Meter(0x08), Patience(300ms));
    auto line = ProgramEnd::Start(device, GetParam());
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::Delay(200ms));
    const auto sent = Clock::now();
    line->Send({0x80});
    EXPECT_EQ(line->Receive(1, 100ms), Bytes{});
    EXPECT_EQ(line->Receive(1, 1s), Bytes{0x08});
    EXPECT_GE(Clock::now() - sent, 200ms);
}

// Within 100 ms at least twenty bytes arrive, every one 0x55; once the chatter ends a wake is
// answered as usual.
TEST_P(Faults, ChatterFillsTheLineForItsTime) {
    sim::Simulator device(Meter(0x08), Patience(300ms));
    auto line = ProgramEnd::Start(device, GetParam());
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::Chatter(0x55, 150ms));
    line->Send({0x80, 0x02});
    const Bytes noise = line->Drain(100ms);
    EXPECT_GE(noise.size(), 20u);
    EXPECT_EQ(noise, Bytes(noise.size(), 0x55));
    EXPECT_EQ(line->Exchange({0x80}, 1), Bytes{0x08});
}

// Eight-bit blocks are a length byte and the record, sixteen-bit blocks a two-byte length low byte
// first (04 00) and the record; the program acks each whole block with 0x01. StallBefore(n) leaves
// the device silent before block n, and CorruptBlock(n) sends block n one byte short, or, for the
// end block, announces one byte (01, or 01 00) and sends none.
TEST_P(Faults, StallAndCorruptBlockHitTheArchiveBlockTheyName) {
    // Two records in each framing; block 2 is the zero length that ends the transfer.
    const sim::Archive eightBit{sim::BlockFormat::Bits8, {{{0x15, 0x06, 0x10, 0x24, 0xAA}, {}}, {{0x14, 0x06, 0x10, 0x24, 0xBB}, {}}}};
    const sim::Archive sixteenBit{sim::BlockFormat::Bits16, {{{0x15, 0x06, 0x24, 0x10}, {}}, {{0x14, 0x06, 0x24, 0x10}, {}}}};
    const Bytes eightBitBlocks[] = {{0x05, 0x15, 0x06, 0x10, 0x24, 0xAA}, {0x05, 0x14, 0x06, 0x10, 0x24, 0xBB}};
    const Bytes sixteenBitBlocks[] = {{0x04, 0x00, 0x15, 0x06, 0x24, 0x10}, {0x04, 0x00, 0x14, 0x06, 0x24, 0x10}};
    struct Case {
        const char* name;
        bool sixteen;
        sim::Fault fault;
        size_t acked;  // whole blocks received and answered with 0x01 before the fault
        Bytes then;    // what comes after them before the device falls silent
    };
    const Case cases[] = {
        {"stall before the first record", false, sim::Fault::StallBefore(0), 0, {}},
        {"stall before the second record", false, sim::Fault::StallBefore(1), 1, {}},
        {"stall before the end", true, sim::Fault::StallBefore(2), 2, {}},
        {"first record one byte short", false, sim::Fault::CorruptBlock(0), 0, {0x05, 0x15, 0x06, 0x10, 0x24}},
        {"second record one byte short", true, sim::Fault::CorruptBlock(1), 1, {0x04, 0x00, 0x14, 0x06, 0x24}},
        {"end announcing a byte", false, sim::Fault::CorruptBlock(2), 2, {0x01}},
        {"16-bit end announcing a byte", true, sim::Fault::CorruptBlock(2), 2, {0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::DeviceDescription meter = Meter(0x08);
        // The archive under test sits at 0x27 so that archive 5 keeps its own records for the read
        // at the end of each case.
        meter.archives[0x27] = c.sixteen ? sixteenBit : eightBit;
        sim::Simulator device(meter, Patience(300ms));
        auto line = ProgramEnd::Start(device, GetParam());
        ASSERT_TRUE(line);
        device.Faults().Push(c.fault);
        line->Send({0x80, 0x27});
        EXPECT_EQ(line->Receive(2), (Bytes{0x08, 0x01}));
        for (size_t i = 0; i < c.acked; ++i) {
            const Bytes& block = c.sixteen ? sixteenBitBlocks[i] : eightBitBlocks[i];
            EXPECT_EQ(line->Receive(block.size()), block);
            line->Send({0x01});
        }
        EXPECT_EQ(line->Drain(120ms), c.then);
        // The line stays open, and the next exchange is served in full.
        EXPECT_EQ(line->Exchange({0x80, 0x05}, 8), (Bytes{0x08, 0x01, 0x05, 0x15, 0x06, 0x10, 0x24, 0xAA}));
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, Faults, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto& info) { return TransportName(info.param); });

// Two answer bytes, then the device closes the TCP connection; a new connection to the same port
// gets the whole answer, so the cut ends with the connection it hit.
TEST(Faults, CutOnTcpClosesTheConnectionAndTheNextOneIsServed) {
    sim::Simulator device(Meter(0x08), Patience(300ms));
    auto line = ProgramEnd::Start(device, Transport::Tcp);
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::CutAfter(2));
    line->Send(kClockRead);
    EXPECT_EQ(line->Receive(2), (Bytes{0x08, 0x01}));
    EXPECT_TRUE(line->PeerClosed(1s));
    auto again = ProgramEnd::ConnectTcp(device.TcpPort());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Exchange(kClockRead, 6), (Bytes{0x08, 0x01, 0x00, 0x30, 0x12, 0x42}));
}

// The six 0x55 bytes take at least 120 ms, two 60 ms gaps, and with the last argument set the
// connection closes once they are sent.
TEST(Faults, StraggleLeavesItsGapsAndMayCutTheLineAfter) {
    sim::Simulator device(Meter(0x08), Patience(300ms));
    auto line = ProgramEnd::Start(device, Transport::Tcp);
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::Straggle(0x55, 6, 2, 60ms, true));
    const auto sent = Clock::now();
    line->Send({0x80, 0x02});
    EXPECT_EQ(line->Receive(6), Bytes(6, 0x55));
    EXPECT_GE(Clock::now() - sent, 2 * 60ms);
    EXPECT_TRUE(line->PeerClosed(1s));
}

// A pseudo-terminal cannot be closed from the device side, so the cut only stops the answer after
// three bytes; the next clock read is answered in full.
TEST(Faults, CutOnPtySilencesTheRestOfTheExchange) {
    sim::Simulator device(Meter(0x08), Patience(100ms));
    auto line = ProgramEnd::Start(device, Transport::Pty);
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::CutAfter(3));
    EXPECT_EQ(line->Exchange(kClockRead, 3), (Bytes{0x08, 0x01, 0x00}));
    EXPECT_EQ(line->Exchange(kClockRead, 6), (Bytes{0x08, 0x01, 0x00, 0x30, 0x12, 0x42}));
}

// At 1200 baud a byte takes about 8.3 ms; the bounds use 8 ms a byte and count the answer bytes
// and the 40 ms turnaround, e.g. 40 + 2 × 8 = 56 ms for the two-byte wake and ack.
TEST(Faults, PacingSpendsWireTimeAndTurnaround) {
    // 1200 baud: 8.3 ms a byte; 40 ms before each answer.
    sim::Simulator device(Meter(0x08), Patience(500ms, {1200, 40ms}));
    auto line = ProgramEnd::Start(device, Transport::Pty);
    ASSERT_TRUE(line);
    auto sent = Clock::now();
    EXPECT_EQ(line->Exchange({0x80, 0x02}, 2), (Bytes{0x08, 0x01}));
    EXPECT_GE(Clock::now() - sent, 40ms + 2 * 8ms);
    sent = Clock::now();
    line->Send({0x40, 0x68, 0x00, 0x01, 0x02});
    EXPECT_EQ(line->Receive(4), (Bytes{0x00, 0x30, 0x12, 0x42}));
    EXPECT_GE(Clock::now() - sent, 40ms + 4 * 8ms);
}

// At 300 baud with no turnaround, two chatter bytes prove the chatter has begun; Stop must end it
// in under 500 ms even though it was set for 60 s.
TEST(Faults, StopEndsEvenAnEndlessChatter) {
    sim::Simulator device(Meter(0x08), Patience(300ms, {300, 0ms}));
    auto line = ProgramEnd::Start(device, Transport::Pty);
    ASSERT_TRUE(line);
    device.Faults().Push(sim::Fault::Chatter(0x55, 60s));
    line->Send({0x80});
    EXPECT_EQ(line->Receive(2), (Bytes{0x55, 0x55}));
    const auto asked = Clock::now();
    device.Stop();
    EXPECT_LT(Clock::now() - asked, 500ms);
}

}  // namespace
