// The hang-up of a call whose far end still sends: a meter behind the simulated Hayes modem
// chatters the letter "O" (0x4F, as data bytes often are) without stop while the call is hung up,
// on a modem at a serial port and on one behind a converter. Only the modem's own "OK" answers
// the escape, and the hang-up ends within its bound whatever the far end sends.

#include "ports/hayes_hang_up.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "sim/simulator.h"
#include "support/modem_call.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t kWake = 0x80;
constexpr uint8_t kLetterO = 'O';
constexpr int kEscapeTries = 3;
constexpr auto kEscapeAnswerWait = 3000ms;
// Each try: its pause, the purge before the escape (3 s at most on a serial line that never falls
// quiet), the escape and the wait for its answer; then the hang-up command with its pauses, and a
// margin for a loaded machine.
constexpr auto kHangUpBound = kEscapeTries * (500ms + 3000ms + 100ms + kEscapeAnswerWait) + 400ms + 5s;

struct HangUpCase {
    const char* name;
    ModemAttachment road;
    bool modemAnswers;  // the modem takes the escape; otherwise it never hears one
};

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

sim::HayesOptions Modem(bool answers) {
    sim::HayesOptions options;
    // An escape needs this much silence from the program before it: an hour is never had.
    options.guardTime = answers ? std::chrono::milliseconds(300) : std::chrono::hours(1);
    return options;
}

class HangUpUnderChatterTest : public testing::TestWithParam<HangUpCase> {};

TEST_P(HangUpUnderChatterTest, OnlyTheModemsOkAnswersTheEscape) {
    const HangUpCase& c = GetParam();
    sim::Simulator meter(sim::DeviceDescription{});
    ModemCall call(meter, Modem(c.modemAnswers), c.road);
    ASSERT_TRUE(call.Connected()) << meter.Error() << call.Modem().Error();
    TModem& line = *call.Line();
    meter.Faults().Push(sim::Fault::Chatter(kLetterO, 60s));
    unsigned moved = 0;
    line.Write(&kWake, 1, moved);
    uint8_t first = 0;
    line.Read(&first, 1, moved);
    ASSERT_EQ(first, kLetterO) << "the meter does not chatter";

    const auto start = std::chrono::steady_clock::now();
    line.Close();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kHangUpBound);
    EXPECT_EQ(line.state.load(), kPortCallEnded);
    if (c.modemAnswers) {
        EXPECT_EQ(call.Modem().Escapes(), 1);
        EXPECT_TRUE(call.Modem().WaitForCommand("ATH0", 2s)) << "the hang-up command went to the meter";
        EXPECT_TRUE(call.Modem().WaitIdle(2s)) << "the call is still up";
    } else {
        // Every try waited out its answer: no letter of the meter's passed for the modem's "OK".
        EXPECT_GE(took, kEscapeTries * kEscapeAnswerWait);
        EXPECT_EQ(call.Modem().Escapes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modem, HangUpUnderChatterTest,
    testing::Values(HangUpCase{"modem_answers_pty", ModemAttachment::Serial, true},
                    HangUpCase{"modem_answers_tcp", ModemAttachment::Tcp, true},
                    HangUpCase{"modem_never_answers_pty", ModemAttachment::Serial, false},
                    HangUpCase{"modem_never_answers_tcp", ModemAttachment::Tcp, false}),
    [](const testing::TestParamInfo<HangUpCase>& info) { return info.param.name; });

}  // namespace
