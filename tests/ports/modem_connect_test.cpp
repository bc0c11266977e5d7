#include "ports/modem_connect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "modem_rig.h"
#include "storage/global_settings.h"
#include "support/text_bytes.h"

using namespace std::chrono_literals;

namespace {

struct DialCase {
    const char* name;
    sim::HayesOptions options;
    int state;
};

void PrintTo(const DialCase& dialCase, std::ostream* out) { *out << dialCase.name; }

sim::HayesOptions Options(sim::DialResult result, bool echo = true) {
    sim::HayesOptions options;
    options.echo = echo;
    options.dialResult = result;
    return options;
}

class DialResultTest : public testing::TestWithParam<DialCase> {
protected:
    void TearDown() override { DialTimeOut = savedDialTimeOut_; }

private:
    int savedDialTimeOut_ = DialTimeOut.load();
};

TEST_P(DialResultTest, EndsInTheStateOfTheModemsAnswer) {
    DialTimeOut = 2;
    ModemRig rig(GetParam().options);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    EXPECT_EQ(rig.Dial(), GetParam().state);
    const auto commands = rig.modem.Commands();
    const bool initialised = GetParam().state != kPortNoInitAnswer;
    // The wake-up, the initialisation and, once that was accepted, the dial and nothing else.
    std::vector<std::string> expected = {"AT", kTestModemInit};
    if (initialised) expected.push_back(std::string("ATDT") + kRigNumber);
    EXPECT_EQ(commands, expected);
}

sim::HayesOptions Initialisation(sim::InitAnswer answer) {
    sim::HayesOptions options;
    options.initAnswer = answer;
    return options;
}

sim::HayesOptions RingsFirst() {
    sim::HayesOptions options;
    options.dialDelay = 300ms;
    options.linesBeforeResult = {"RING", "CARRIER 9600", "COMPRESSION: NONE"};
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DialResultTest,
    testing::Values(DialCase{"connect_with_echo", Options(sim::DialResult::Connect), kPortConnected},
                    DialCase{"connect_without_echo", Options(sim::DialResult::Connect, false), kPortConnected},
                    DialCase{"connect_after_other_lines", RingsFirst(), kPortConnected},
                    DialCase{"busy", Options(sim::DialResult::Busy), kPortBusy},
                    DialCase{"no_carrier", Options(sim::DialResult::NoCarrier), kPortNoCarrier},
                    DialCase{"no_answer", Options(sim::DialResult::NoAnswer, false), kPortNoCarrier},
                    DialCase{"no_dialtone", Options(sim::DialResult::NoDialtone), kPortNoCarrier},
                    DialCase{"error", Options(sim::DialResult::Error), kPortOpenFailed},
                    DialCase{"silent_dial", Options(sim::DialResult::Silent), kPortNoDialResult},
                    DialCase{"init_error", Initialisation(sim::InitAnswer::Error), kPortNoInitAnswer},
                    DialCase{"init_silent", Initialisation(sim::InitAnswer::Silent), kPortNoInitAnswer},
                    DialCase{"init_line_end_then_silence", Initialisation(sim::InitAnswer::LineEnd), kPortNoInitAnswer}),
    [](const testing::TestParamInfo<DialCase>& info) { return info.param.name; });

TEST(DialCommandTest, ToneOrPulseThenTheNumberAndCr) {
    EXPECT_EQ(TModemConnect::DialCommand("123", true), "ATDT123\r");
    EXPECT_EQ(TModemConnect::DialCommand("8,4951234567", false), "ATDP8,4951234567\r");
}

TEST(ModemDialTest, ConnectsOnASerialModem) {
    ModemRig rig(Options(sim::DialResult::Connect), ModemAttachment::Serial);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    EXPECT_EQ(rig.Dial(), kPortConnected);
    // A pseudo-terminal has no carrier-detect line to watch.
    EXPECT_FALSE(rig.line->checkDcd.load());
}

TEST(ModemDialTest, HangsUpAModemLeftOnlineBeforeItInitialises) {
    sim::HayesOptions options;
    options.startOnline = true;
    options.guardTime = 300ms;
    ModemRig rig(options);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    EXPECT_EQ(rig.Dial(), kPortConnected);
    EXPECT_EQ(rig.modem.Escapes(), 1);
    // "AT" went into the old call unseen; the escape brought the modem back to commands.
    EXPECT_EQ(rig.modem.Commands(), (std::vector<std::string>{"ATH0", kTestModemInit, std::string("ATDT") + kRigNumber}));
}

TEST(ModemDialTest, PulseDiallingSendsAtdp) {
    ModemRig rig(Options(sim::DialResult::Busy));
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ModemDataItem item = rig.line->item;
    item.toneDial = false;
    rig.line.reset();
    rig.line = std::make_unique<TModem>(rig.manager, kRigNumber, "", item);
    EXPECT_EQ(rig.Dial(), kPortBusy);
    EXPECT_TRUE(rig.modem.WaitForCommand(std::string("ATDP") + kRigNumber, 1s));
}

TEST(ModemDialTest, EmptyInitialisationStringEndsBeforeDialling) {
    ModemRig rig(Options(sim::DialResult::Connect));
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ModemDataItem item = rig.line->item;
    item.initString.clear();
    rig.line.reset();
    rig.line = std::make_unique<TModem>(rig.manager, kRigNumber, "", item);
    EXPECT_EQ(rig.Dial(), kPortNoInitAnswer);
    EXPECT_EQ(rig.modem.Commands(), std::vector<std::string>{"AT"});
}

// A break-off that reaches the dialling thread after the modem answered CONNECT and before the
// connection is published: just after CONNECT, or as the line is purged after the pause that
// lets the call settle (a purge that a stop ends at once). The dial ends as one without a
// result and the call it had made is hung up, whether the line was stopped, the dial cancelled,
// or both as the window's "Прервать" does; the shutdown only stops. The dialling thread waits at
// that moment until the test's own thread, the opener's, has broken the dial off.
struct BreakOffCase {
    const char* name;
    TModemConnect::Moment moment;
    ModemAttachment attachment;
    void (*breakOff)(TModem&);
};

void PrintTo(const BreakOffCase& breakOff, std::ostream* out) { *out << breakOff.name; }

void StopLine(TModem& modem) { modem.Stop(); }
void CancelDial(TModem& modem) { modem.Close(); }
void CloseThenStop(TModem& modem) {
    modem.Close();
    modem.Stop();
}

// Holds the dialling thread at one moment until the dial was broken off.
class DialHeldAt {
public:
    explicit DialHeldAt(TModemConnect::Moment held) {
        TModemConnect::SetMomentHook([this, held](TModem&, TModemConnect::Moment moment) {
            if (moment != held) return;
            std::unique_lock<std::mutex> guard(lock_);
            atMoment_ = true;
            changed_.notify_all();
            changed_.wait_for(guard, 10s, [this] { return brokenOff_; });
        });
    }
    ~DialHeldAt() { TModemConnect::SetMomentHook(nullptr); }

    bool AwaitMoment() {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, 30s, [this] { return atMoment_; });
    }
    void LetTheDialGoOn() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            brokenOff_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool atMoment_ = false;
    bool brokenOff_ = false;
};

class BrokenOffAfterConnect : public testing::TestWithParam<BreakOffCase> {};

TEST_P(BrokenOffAfterConnect, HangsUpAndNeverReportsAConnection) {
    DialHeldAt held(GetParam().moment);
    sim::HayesOptions options;
    options.guardTime = 300ms;
    ModemRig rig(options, GetParam().attachment);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_TRUE(rig.line->Open(kRigNumber));
    const bool reached = held.AwaitMoment();
    if (reached) GetParam().breakOff(*rig.line);
    held.LetTheDialGoOn();
    ASSERT_TRUE(reached) << "no CONNECT";
    EXPECT_EQ(AwaitDialEnd(*rig.line), kPortNoDialResult);
    EXPECT_TRUE(rig.modem.WaitIdle(10s)) << "the call is hung up";
    EXPECT_TRUE(rig.modem.WaitForCommand("ATH0", 1s));
    EXPECT_TRUE(AwaitDiallingThreadsGone());
    EXPECT_EQ(rig.line->state.load(), kPortNoDialResult) << "no later connected state";
}

// The window's "Прервать" closes and then stops. When the dialling thread has begun to hang the
// call up between the two, the stop must not cut that hang-up short.
TEST(ModemDialTest, AStopAfterTheCloseLeavesTheHangUpOfTheBrokenOffCallToEnd) {
    DialHeldAt held(TModemConnect::Moment::Purging);
    sim::HayesOptions options;
    options.guardTime = 300ms;
    ModemRig rig(options, ModemAttachment::Serial);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_TRUE(rig.line->Open(kRigNumber));
    const bool reached = held.AwaitMoment();
    if (reached) rig.line->Close();
    held.LetTheDialGoOn();
    ASSERT_TRUE(reached) << "no CONNECT";
    // The modem has taken the escape: the hang-up command follows at least 200 ms later.
    ASSERT_TRUE(rig.modem.WaitEscapes(1, 10s));
    rig.line->Stop();
    EXPECT_TRUE(rig.modem.WaitForCommand("ATH0", 5s));
    EXPECT_TRUE(rig.modem.WaitIdle(1s)) << "the call is hung up";
    EXPECT_EQ(AwaitDialEnd(*rig.line), kPortNoDialResult);
}

using Moment = TModemConnect::Moment;

INSTANTIATE_TEST_SUITE_P(
    Moments, BrokenOffAfterConnect,
    testing::Values(BreakOffCase{"line_stopped", Moment::ConnectAnswered, ModemAttachment::Tcp, StopLine},
                    BreakOffCase{"dial_cancelled", Moment::ConnectAnswered, ModemAttachment::Tcp, CancelDial},
                    BreakOffCase{"closed_then_stopped", Moment::ConnectAnswered, ModemAttachment::Serial, CloseThenStop},
                    BreakOffCase{"line_stopped_in_the_purge", Moment::Purging, ModemAttachment::Serial, StopLine},
                    BreakOffCase{"dial_cancelled_in_the_purge", Moment::Purging, ModemAttachment::Serial, CancelDial},
                    BreakOffCase{"closed_then_stopped_in_the_purge", Moment::Purging, ModemAttachment::Serial,
                                 CloseThenStop},
                    BreakOffCase{"closed_then_stopped_in_the_purge_over_tcp", Moment::Purging, ModemAttachment::Tcp,
                                 CloseThenStop}),
    [](const testing::TestParamInfo<BreakOffCase>& info) { return info.param.name; });

// Runs an action on the dialling thread at one moment after CONNECT.
class AtMoment {
public:
    AtMoment(TModemConnect::Moment at, std::function<void()> action) {
        TModemConnect::SetMomentHook([at, action = std::move(action)](TModem&, TModemConnect::Moment moment) {
            if (moment == at) action();
        });
    }
    ~AtMoment() { TModemConnect::SetMomentHook(nullptr); }
};

// The far end drops while the call settles after CONNECT, and the modem says "NO CARRIER": whole
// while the pause runs, or, as the call is drained after it, in two pieces further apart than the
// drain's quiet time, as a USB adapter or a converter holds the rest back. Back in command mode,
// the modem would echo what the owner writes as the device's answers: the dial ends as one
// answered "NO CARRIER", and there is no call left to hang up.
struct SettlingDrop {
    const char* name;
    ModemAttachment attachment;
    TModemConnect::Moment moment;            // when the far end drops
    std::chrono::milliseconds messagePause;  // between the pieces of the modem's message
};

void PrintTo(const SettlingDrop& drop, std::ostream* out) { *out << drop.name; }

class CallDroppedWhileSettling : public testing::TestWithParam<SettlingDrop> {};

TEST_P(CallDroppedWhileSettling, EndsTheDialAsNoCarrierAndHangsNothingUp) {
    sim::HayesOptions options;
    options.messagePause = GetParam().messagePause;
    ModemRig rig(options, GetParam().attachment);
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    AtMoment drop(GetParam().moment, [&modem = rig.modem] {
        modem.RemoteHangUp();
        modem.WaitCallEndTold(10s);
    });
    EXPECT_EQ(rig.Dial(), kPortNoCarrier);
    rig.line.reset();
    EXPECT_EQ(rig.modem.Escapes(), 0);
    EXPECT_EQ(rig.modem.Commands(), (std::vector<std::string>{"AT", kTestModemInit, std::string("ATDT") + kRigNumber}));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CallDroppedWhileSettling,
    testing::Values(SettlingDrop{"pty", ModemAttachment::Serial, Moment::ConnectAnswered, 0ms},
                    SettlingDrop{"tcp", ModemAttachment::Tcp, Moment::ConnectAnswered, 0ms},
                    SettlingDrop{"pty_in_pieces_1500ms_apart", ModemAttachment::Serial, Moment::Purging, 1500ms},
                    SettlingDrop{"tcp_in_pieces_300ms_apart", ModemAttachment::Tcp, Moment::Purging, 300ms}),
    [](const testing::TestParamInfo<SettlingDrop>& info) { return info.param.name; });

// A line start of the far end's that begins like "NO CARRIER" and then breaks off, its pieces
// further apart than the drain's quiet time: bytes before the publication are no answer of the
// owner's, so the start is drained with what follows it, and the call is published. The owner's
// first read is the far end's answer to the owner's first byte.
class StartBrokenOffWhileSettling : public testing::TestWithParam<ModemAttachment> {};

TEST_P(StartBrokenOffWhileSettling, IsDrainedAndTheCallIsPublished) {
    sim::HayesOptions options;
    options.guardTime = 300ms;
    ModemRig rig(options, GetParam());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    ASSERT_TRUE(rig.line->Open(kRigNumber));
    LoopbackPeer farEnd = rig.farEnd.Accept(30s);
    ASSERT_TRUE(farEnd.IsOpen());
    farEnd.Send(Bytes("\r\nNO CA"));
    // The far end's pace: the rest comes after the second the call settles for and the drain's
    // quiet time, and well within the drain's limit of 3 s.
    std::this_thread::sleep_for(1s + std::chrono::milliseconds(rig.line->PurgeQuietMs()) + 400ms);
    farEnd.Send(Bytes("RRIED\r\n"));
    ASSERT_EQ(AwaitDialEnd(*rig.line), kPortConnected);

    const uint8_t ask = '?';
    unsigned moved = 0;
    rig.line->Write(&ask, 1, moved);
    EXPECT_EQ(farEnd.Receive(1, 10s), Bytes("?"));
    farEnd.Send(Bytes("A"));
    uint8_t answer = 0;
    rig.line->Read(&answer, 1, moved);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(answer, 'A');
    EXPECT_EQ(rig.line->state.load(), kPortConnected);
    rig.line.reset();  // hung up while the far end is still on the call
}

INSTANTIATE_TEST_SUITE_P(Roads, StartBrokenOffWhileSettling, testing::Values(ModemAttachment::Serial, ModemAttachment::Tcp),
                         [](const testing::TestParamInfo<ModemAttachment>& info) { return AttachmentName(info.param); });

// The modem's own line fails while the call settles: the converter's connection is reset, the
// serial device goes away. The dial ends as one whose line fails before CONNECT, without a
// result; published, the call would take the owner's bytes into a dead line.
class LineFailsWhileSettling : public testing::TestWithParam<ModemAttachment> {};

TEST_P(LineFailsWhileSettling, EndsTheDialWithoutAResult) {
    ModemRig rig(sim::HayesOptions{}, GetParam());
    ASSERT_TRUE(rig.started) << rig.modem.Error();
    AtMoment drop(Moment::ConnectAnswered, [&modem = rig.modem] {
        modem.DropLine();
        modem.WaitLineDropped(10s);
    });
    EXPECT_EQ(rig.Dial(), kPortNoDialResult);
}

INSTANTIATE_TEST_SUITE_P(Roads, LineFailsWhileSettling, testing::Values(ModemAttachment::Serial, ModemAttachment::Tcp),
                         [](const testing::TestParamInfo<ModemAttachment>& info) { return AttachmentName(info.param); });

TEST(ModemDialTest, OwnLineThatCannotOpenFailsAtOnce) {
    TPortManager manager;
    ModemDataItem item;
    item.type = kModemOverTcp;
    RefusingLoopbackPort refusing;
    item.address = refusing.ConnectString();
    item.initString = kTestModemInit;
    TModem line(manager, kRigNumber, "", item);
    EXPECT_FALSE(line.Open(kRigNumber));
    EXPECT_EQ(line.state.load(), kPortOpenFailed);
}

}  // namespace
