// The gateway handshake against a scripted gateway: the request, the answers it accepts, and
// the codes it reports.

#include "protocol/gateway.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "protocol/read_status.h"
#include "scripted_port.h"

using namespace std::chrono_literals;

namespace {

// Each row pairs a device number with the exact exchange expected: a write of 0x24 and the number,
// then a two-byte read. In these rows only the number followed by 0x24 gives kStatusDevice. The
// echoed request and a different number give kStatusGatewayNotFound, one byte gives NoReceive, and
// a one-byte write gives NoSend with no read after it. Line errors on both steps leave the result
// unchanged.
TEST(GatewayHandshake, SelectsTheDeviceByItsNumber) {
    struct Row {
        const char* name;
        uint8_t number;
        Script script;
        int code;
    };
    const Row rows[] = {
        {"number answered", 5, Out({0x24, 0x05}) + In({0x05, 0x24}), kStatusDevice},
        {"large number answered", 200, Out({0x24, 0xC8}) + In({0xC8, 0x24}), kStatusDevice},
        {"line error alone does not count", 5, OutError({0x24, 0x05}, 5) + InError({0x05, 0x24}, 5), kStatusDevice},
        {"request echoed", 5, Out({0x24, 0x05}) + In({0x24, 0x05}), kStatusGatewayNotFound},
        {"other number", 5, Out({0x24, 0x05}) + In({0x06, 0x24}), kStatusGatewayNotFound},
        {"one byte only", 5, Out({0x24, 0x05}) + InShort(2, {0x05}), kStatusGatewayNoReceive},
        {"request not sent", 5, OutShort({0x24, 0x05}, 1), kStatusGatewayNoSend},
    };
    // A fresh port per row keeps one row's mismatch from reaching the next. A 0ms pause keeps the
    // table fast. Whatever the outcome, the callback must get exactly one kStatusGateway, and an
    // empty Problems() proves the whole script was played with no extra calls.
    for (const auto& row : rows) {
        ScriptedPort port(row.script);
        std::vector<int> reported;
        EXPECT_EQ(GatewayHandshake(
                      port, row.number, [&](int code) { reported.push_back(code); }, 0ms),
                  row.code)
            << row.name;
        EXPECT_EQ(reported, std::vector<int>{kStatusGateway}) << row.name;
        EXPECT_EQ(port.Problems(), "") << row.name;
    }
}

// Zero skips the handshake entirely: the empty script with Calls() at 0 rules out even a purge.
// The 500ms bound shows the default pause is skipped too.
TEST(GatewayHandshake, NumberZeroSendsNothingAndDoesNotPause) {
    ScriptedPort port({});
    std::vector<int> reported;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(GatewayHandshake(port, 0, [&](int code) { reported.push_back(code); }), kStatusDevice);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(port.Calls(), 0);
}

TEST(GatewayHandshake, PausesASecondBeforeTheRequest) {
    ScriptedPort port(Out({0x24, 0x01}) + In({0x01, 0x24}));
    const auto start = std::chrono::steady_clock::now();
    // A null callback must be accepted.
    EXPECT_EQ(GatewayHandshake(port, 1, nullptr), kStatusDevice);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(port.Problems(), "");
}

// The port is stopped before the call, so even a 10s pause must end within a second. Problems() is
// not checked because a stopped line need not play the script.
TEST(GatewayHandshake, StoppedLineEndsThePauseAtOnce) {
    ScriptedPort port(Out({0x24, 0x01}) + Silent(2));
    port.Stop();
    const auto start = std::chrono::steady_clock::now();
    GatewayHandshake(port, 1, nullptr, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

}  // namespace
