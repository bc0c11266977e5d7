// A resynchronisation of a call through the simulated Hayes modem, on a pseudo-terminal and over
// loopback TCP, while the meter behind it still sends the rest of something the reader gave up
// on: afterwards the line carries the meter's fresh answer, or the end of the call.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <tuple>

#include "protocol/data_link.h"
#include "sim/simulator.h"
#include "support/modem_call.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t kWake = 0x80;
constexpr uint8_t kReady = 0x08;
constexpr uint8_t kNoise = 0x55;
constexpr std::array<uint8_t, 2> kClockCells{0x30, 0x12};

sim::DeviceDescription ClockMeter() {
    sim::DeviceDescription meter;
    meter.SetIdentification(0x00000108);
    meter.PutBytes(0x40, 0x68, 0x0001, {kClockCells[0], kClockCells[1]});
    return meter;
}

// The modem's "NO CARRIER" comes in two pieces, as through a USB adapter that holds bytes back.
sim::HayesOptions PiecemealModem() {
    sim::HayesOptions options;
    options.guardTime = 300ms;
    options.messagePause = 18ms;
    return options;
}

struct Straggler {
    const char* name;
    sim::Fault fault;  // what the meter sends instead of answering the first wake byte
    int baud;          // the meter's pace; 0: as fast as the line takes its bytes
    bool callEnds;     // the meter drops off the call after it
};

void PrintTo(const Straggler& straggler, std::ostream* out) { *out << straggler.name; }

using Case = std::tuple<Straggler, ModemAttachment>;

class ResyncOverModemTest : public testing::TestWithParam<Case> {};

TEST_P(ResyncOverModemTest, DrainsWhatTheCallStillDelivers) {
    const auto& [straggler, road] = GetParam();
    sim::SimulatorOptions pace;
    pace.pacing.baud = straggler.baud;
    sim::Simulator meter(ClockMeter(), pace);
    ModemCall call(meter, PiecemealModem(), road);
    ASSERT_TRUE(call.Connected()) << meter.Error() << call.Modem().Error();
    Port& line = *call.Line();
    meter.Faults().Push(straggler.fault);

    // The reader asks, takes one byte of what comes, gives up on it and resynchronises.
    unsigned moved = 0;
    line.Write(&kWake, 1, moved);
    ASSERT_EQ(moved, 1u);
    uint8_t first = 0;
    line.Read(&first, 1, moved);
    ASSERT_EQ(moved, 1u);
    ASSERT_EQ(first, kNoise);
    line.Resync();

    if (straggler.callEnds) {
        EXPECT_EQ(line.state.load(), kPortCallEnded);
        EXPECT_TRUE(line.IsStopped());
        return;
    }
    // Asked again, the meter's own answer is the first byte to come, and a whole read goes through.
    line.Write(&kWake, 1, moved);
    uint8_t answer = 0;
    line.Read(&answer, 1, moved);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(answer, kReady);
    std::array<uint8_t, 2> cells{};
    EXPECT_TRUE(GetData(&line, 0x40, 0x68, 1, 2, cells));
    EXPECT_EQ(cells, kClockCells);
    EXPECT_EQ(line.state.load(), kPortConnected);
}

INSTANTIATE_TEST_SUITE_P(
    Modem, ResyncOverModemTest,
    testing::Combine(
        testing::Values(
            Straggler{"straggling", sim::Fault::Straggle(kNoise, 48, 1, 5ms), 0, false},
            Straggler{"bursts", sim::Fault::Straggle(kNoise, 48, 4, 22ms), 0, false},
            Straggler{"chattering_meter", sim::Fault::Chatter(kNoise, 700ms), 2400, false},
            Straggler{"hang_up_in_pieces", sim::Fault::Straggle(kNoise, 48, 4, 22ms, true), 0, true}),
        testing::Values(ModemAttachment::Serial, ModemAttachment::Tcp)),
    [](const testing::TestParamInfo<Case>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + AttachmentName(std::get<1>(info.param));
    });

// The halves of the "NO CARRIER" come further apart than the purge's quiet time, as through a
// converter or a network that holds the rest back: the purge falls quiet with "NO CA" held, and
// the read after the resync must see the message whole, deliver nothing and end the call.
class CallEndAcrossResyncTest : public testing::TestWithParam<std::chrono::milliseconds> {};

TEST_P(CallEndAcrossResyncTest, TheNextReadSeesTheMessageWhole) {
    sim::Simulator meter(ClockMeter());
    sim::HayesOptions options = PiecemealModem();
    options.messagePause = GetParam();
    ModemCall call(meter, options, ModemAttachment::Tcp);
    ASSERT_TRUE(call.Connected()) << meter.Error() << call.Modem().Error();
    Port& line = *call.Line();
    meter.Faults().Push(sim::Fault::Straggle(kNoise, 48, 4, 22ms, true));

    unsigned moved = 0;
    line.Write(&kWake, 1, moved);
    uint8_t first = 0;
    line.Read(&first, 1, moved);
    ASSERT_EQ(moved, 1u);
    ASSERT_EQ(first, kNoise);
    line.Resync();

    line.Write(&kWake, 1, moved);
    uint8_t next = 0;
    line.Read(&next, 1, moved);
    EXPECT_EQ(moved, 0u) << "delivered " << int(next);
    EXPECT_EQ(line.state.load(), kPortCallEnded);
    EXPECT_TRUE(line.IsStopped());
}

INSTANTIATE_TEST_SUITE_P(Modem, CallEndAcrossResyncTest, testing::Values(300ms, 1500ms),
                         [](const testing::TestParamInfo<std::chrono::milliseconds>& info) {
                             return "pieces_" + std::to_string(info.param.count()) + "ms_apart_tcp";
                         });

}  // namespace
