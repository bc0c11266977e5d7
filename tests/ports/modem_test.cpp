#include "ports/modem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "modem_rig.h"
#include "support/recording_ui_bridge.h"
#include "support/text_bytes.h"

using namespace std::chrono_literals;

namespace {

std::string ReadText(Port& line, unsigned count) {
    std::vector<uint8_t> buffer(count);
    unsigned got = 0;
    line.Read(buffer.data(), count, got);
    return {buffer.begin(), buffer.begin() + got};
}

sim::HayesOptions QuickGuard() {
    sim::HayesOptions options;
    options.guardTime = 300ms;
    return options;
}

struct CarrierCase {
    const char* name;
    std::string farEnd;   // what the far end sends while the read runs
    bool remoteHangUp;    // then the far end goes: the modem says "NO CARRIER" at a line start
    unsigned asked;
    std::string delivered;
    int state;
};

void PrintTo(const CarrierCase& c, std::ostream* out) { *out << c.name; }

class CarrierMessageTest : public testing::TestWithParam<CarrierCase> {};

TEST_P(CarrierMessageTest, DeliversDataAndEndsTheCallOnlyOnAWholeMessageAtALineStart) {
    const CarrierCase& c = GetParam();
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    rig.modem.SendFromFarEnd(Bytes(c.farEnd));
    if (c.remoteHangUp) rig.modem.RemoteHangUp();
    EXPECT_EQ(ReadText(*rig.line, c.asked), c.delivered);
    EXPECT_EQ(rig.line->state.load(), c.state);
    EXPECT_EQ(rig.line->IsStopped(), c.state == kPortCallEnded);
}

INSTANTIATE_TEST_SUITE_P(
    Modem, CarrierMessageTest,
    testing::Values(
        CarrierCase{"remote_hang_up", "ab", true, 64, "ab\r\n", kPortCallEnded},
        CarrierCase{"no_connect_at_line_start", "cd\r\nNO CONNECT\r\n", false, 64, "cd\r\n", kPortCallEnded},
        CarrierCase{"message_then_silence", "\nNO CARRIER", false, 64, "\n", kPortCallEnded},
        CarrierCase{"inside_a_line", "xyNO CARRIER\r\nzz", false, 16, "xyNO CARRIER\r\nzz", kPortConnected},
        CarrierCase{"begins_like_it", "\r\nNO CARXYZ\r\n", false, 13, "\r\nNO CARXYZ\r\n", kPortConnected},
        CarrierCase{"letter_after_whole_message", "\r\nNO CARRIERX\r\n", false, 15, "\r\nNO CARRIERX\r\n",
                    kPortConnected},
        CarrierCase{"held_bytes_wait_for_the_next_read", "\r\nNO CA1", false, 4, "\r\nNO", kPortConnected}),
    [](const testing::TestParamInfo<CarrierCase>& info) { return info.param.name; });

TEST(ModemLineTest, AHangUpThatArrivesDuringAResyncEndsTheCall) {
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    rig.modem.RemoteHangUp();
    // The modem has said "NO CARRIER" by now; nobody has read it yet.
    ASSERT_TRUE(rig.modem.WaitIdle(5s));
    rig.line->Resync();
    EXPECT_EQ(rig.line->state.load(), kPortCallEnded);
    EXPECT_TRUE(rig.line->IsStopped());
}

TEST(ModemLineTest, HeldBytesComeOutInOrderOverTwoReads) {
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    rig.modem.SendFromFarEnd(Bytes("\r\nNO CA1\r\n"));
    EXPECT_EQ(ReadText(*rig.line, 4), "\r\nNO");
    EXPECT_EQ(ReadText(*rig.line, 6), " CA1\r\n");
}

// The far end's bytes that a purge drains fall quiet just after a line start that begins like
// "NO CARRIER" (a CR then "N" is common in binary frames). The purge throws them away; only how
// far the watch had matched goes on, so the answer that follows is read exactly as it was sent.
struct DrainedStartCase {
    const char* name;
    std::string drained;  // after a first byte that the reader takes
    ModemAttachment road;
};

void PrintTo(const DrainedStartCase& c, std::ostream* out) { *out << c.name; }

class PurgedMessageStartTest : public testing::TestWithParam<DrainedStartCase> {};

TEST_P(PurgedMessageStartTest, TheNextAnswerIsReadAsSent) {
    const DrainedStartCase& c = GetParam();
    ModemRig rig(QuickGuard(), c.road);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    rig.modem.SendFromFarEnd(Bytes("\x12" + c.drained));
    // The first byte read shows that the far end's bytes have reached the line.
    ASSERT_EQ(ReadText(*rig.line, 1), "\x12");
    rig.line->Purge();
    rig.modem.SendFromFarEnd(Bytes("\x08" "A"));
    EXPECT_EQ(ReadText(*rig.line, 2), "\x08" "A");
    EXPECT_EQ(rig.line->state.load(), kPortConnected);
    EXPECT_FALSE(rig.line->IsStopped());
}

INSTANTIATE_TEST_SUITE_P(
    Modem, PurgedMessageStartTest,
    testing::Values(DrainedStartCase{"cr_then_n_tcp", "\rN", ModemAttachment::Tcp},
                    DrainedStartCase{"cr_then_n_pty", "\rN", ModemAttachment::Serial},
                    DrainedStartCase{"line_begins_no_c_tcp", "\r\nNO C", ModemAttachment::Tcp},
                    DrainedStartCase{"line_begins_no_c_pty", "\r\nNO C", ModemAttachment::Serial}),
    [](const testing::TestParamInfo<DrainedStartCase>& info) { return info.param.name; });

TEST(ModemLineTest, CloseWhileDiallingSendsNothingAndBreaksTheDialOff) {
    sim::HayesOptions options = QuickGuard();
    options.dialDelay = 20s;
    ModemRig rig(options);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_TRUE(rig.line->Open(kRigNumber));
    ASSERT_TRUE(AwaitState(*rig.line, kPortDialling, 10s));
    unsigned put = 7;
    const uint8_t data[] = {1, 2, 3};
    rig.line->Write(data, sizeof data, put);
    EXPECT_EQ(put, 0u);
    rig.line->Close();
    EXPECT_EQ(AwaitDialEnd(*rig.line, 10s), kPortNoDialResult);
    EXPECT_EQ(rig.modem.Escapes(), 0);
}

TEST(ModemLineTest, CloseHangsUpOnceThenOnlyStops) {
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    ASSERT_TRUE(rig.modem.InCall());
    rig.line->Close();
    EXPECT_EQ(rig.line->state.load(), kPortCallEnded);
    EXPECT_EQ(rig.modem.Escapes(), 1);
    EXPECT_TRUE(rig.modem.WaitForCommand("ATH0", 2s));
    EXPECT_TRUE(rig.modem.WaitIdle(2s));
    rig.line->Close();
    EXPECT_EQ(rig.modem.Escapes(), 1);
    EXPECT_TRUE(rig.line->line->IsStopped());
}

TEST(ModemLineTest, HangUpStopsAReaderOnTheSameLineFirst) {
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    // The reader waits on a silent call; left alone it would take the modem's "OK" away.
    auto reader = std::async(std::launch::async, [&] { return ReadText(*rig.line, 64); });
    ASSERT_EQ(reader.wait_for(300ms), std::future_status::timeout);
    rig.line->Close();
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(reader.get(), "");
    EXPECT_EQ(rig.line->state.load(), kPortCallEnded);
    EXPECT_EQ(rig.modem.Escapes(), 1);
    EXPECT_TRUE(rig.modem.WaitIdle(2s));
}

TEST(ModemLineTest, DestroyedWhileDiallingStopsAndWaitsForTheDiallingThread) {
    sim::HayesOptions options = QuickGuard();
    options.dialDelay = 60s;
    ModemRig rig(options);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_TRUE(rig.line->Open(kRigNumber));
    ASSERT_TRUE(AwaitState(*rig.line, kPortDialling, 10s));
    const auto start = std::chrono::steady_clock::now();
    rig.line.reset();
    // Without the stop the dialling thread would wait for the modem's result for minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(rig.manager.GetSocket("127.0.0.1:" + std::to_string(rig.modem.TcpPort())) != nullptr, true)
        << "the modem's own line must be given back";
}

class IdleHangUpTest : public testing::Test {
protected:
    void TearDown() override { TModem::idleHangUpMs = TModem::kDefaultIdleHangUpMs; }

    RecordingUiBridge ui;  // this test's thread plays the user-interface thread
};

TEST_F(IdleHangUpTest, ALineOpenedOnTheUserInterfaceThreadHangsUpWhenIdle) {
    TModem::idleHangUpMs = 4000;
    ModemRig rig(QuickGuard());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_EQ(rig.Dial(), kPortConnected);
    EXPECT_TRUE(AwaitState(*rig.line, kPortCallEnded, 20s));
    EXPECT_EQ(rig.modem.Escapes(), 1);
    EXPECT_TRUE(rig.modem.WaitIdle(2s));
}

TEST_F(IdleHangUpTest, TheIdleTimerAlsoBreaksOffASlowDialButOnlyOnTheUserInterfaceThread) {
    TModem::idleHangUpMs = 2000;
    sim::HayesOptions options = QuickGuard();
    options.dialDelay = 4s;
    options.dialResult = sim::DialResult::Busy;

    ModemRig onUi(options);
    ASSERT_TRUE(onUi.started) << onUi.modem.Error();
    // Broken off while dialling (-3), or on a slow machine still while initialising (-2).
    const int broken = onUi.Dial();
    EXPECT_TRUE(broken == kPortNoDialResult || broken == kPortNoInitAnswer) << broken;

    // A worker's line has no idle timer: the dial runs to the modem's answer.
    ModemRig onWorker(options);
    ASSERT_TRUE(onWorker.started) << onWorker.modem.Error();
    EXPECT_EQ(std::async(std::launch::async, [&] { return onWorker.Dial(); }).get(), kPortBusy);
}

}  // namespace
