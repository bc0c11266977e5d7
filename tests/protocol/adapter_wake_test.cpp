// The wake exchange against a scripted adapter: what each answer gives, the handshake answer
// sent back, and the one difference between its two callers, whether a line error on the
// answer counts.

#include "protocol/adapter_wake.h"

#include <gtest/gtest.h>

#include "protocol/link_constants.h"
#include "scripted_port.h"

namespace {

// One row of the table: the script the port plays, the answer check passed to WakeAdapter, and the
// result expected; the name labels the instance through PrintTo and the name generator of the
// suite.
struct WakeCase {
    const char* name;
    Script script;
    AnswerCheck check;
    WakeResult result;
};

// Lets gtest print a failing row by its name instead of dumping the bytes of its script.
void PrintTo(const WakeCase& row, std::ostream* out) { *out << row.name; }

class WakeScript : public testing::TestWithParam<WakeCase> {};

// Every row answers a handshake with HandshakeAnswerB; an empty Problems() means the port saw
// exactly the scripted steps, no more and no fewer.
TEST_P(WakeScript, FollowsTheExchangeAndLeavesTheLineAsItIs) {
    ScriptedPort port(GetParam().script);
    EXPECT_EQ(WakeAdapter(port, HandshakeAnswerB, GetParam().check), GetParam().result);
    EXPECT_EQ(port.Problems(), "");
}

// The wake byte that opens every row except the one where writing it fails.
const Script kWake = Out({0x80});
const Script kAnswerB = Out({HandshakeAnswerB[0], HandshakeAnswerB[1]});
constexpr auto kArrival = AnswerCheck::Arrival;
constexpr auto kNoError = AnswerCheck::ArrivalAndNoError;

// An answer of 0x08 gives Ready, 0xDD gives Handshaken once answer B is written, and any other
// byte gives Refused. The last two rows differ only in the check: a line error arriving with 0x08
// still counts under Arrival but fails ArrivalAndNoError.
INSTANTIATE_TEST_SUITE_P(
    Rows, WakeScript,
    testing::Values(WakeCase{"ReadyAnswer", kWake + In({0x08}), kNoError, WakeResult::Ready},
                    WakeCase{"HandshakeAsked", kWake + In({0xDD}) + kAnswerB, kNoError, WakeResult::Handshaken},
                    WakeCase{"OtherAnswer", kWake + In({0x07}), kArrival, WakeResult::Refused},
                    WakeCase{"NoAnswer", kWake + Silent(1), kArrival, WakeResult::Failed},
                    WakeCase{"WakeNotWritten", OutShort({0x80}, 0), kNoError, WakeResult::Failed},
                    WakeCase{"HandshakeAnswerNotWritten",
                             kWake + In({0xDD}) + OutError({HandshakeAnswerB[0], HandshakeAnswerB[1]}, 5), kArrival,
                             WakeResult::Failed},
                    WakeCase{"AnswerWithLineErrorCountsByArrival", kWake + InError({0x08}, 5), kArrival,
                             WakeResult::Ready},
                    WakeCase{"AnswerWithLineErrorFailsTheStrictCheck", kWake + InError({0x08}, 5), kNoError,
                             WakeResult::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
