#include "ports/read_waits.h"

#include <gtest/gtest.h>

#include "ports/rs232.h"
#include "ports/tsocket.h"

using namespace std::chrono_literals;

namespace {

struct WaitsCase {
    int timeoutMs;
    ReadWaits serial;
    ReadWaits tcp;
};

// The long and short time-outs and the other whole seconds keep their one-second waits; a
// time-out under a second, as a purge asks for to take only what is on its way, is one wait of
// that length on either line.
TEST(ReadWaits, WholeSecondsAsCountedAndShorterTimeOutsAsGiven) {
    const WaitsCase cases[] = {
        {RS232::kLongTimeoutMs, {1000ms, 5}, {1000ms, 6}},
        {RS232::kShortTimeoutMs, {1000ms, 1}, {1000ms, 2}},
        {TSocket::kLongTimeoutMs, {1000ms, 50}, {1000ms, 51}},
        {TSocket::kShortTimeoutMs, {1000ms, 2}, {1000ms, 3}},
        {2500, {1000ms, 2}, {1000ms, 3}},
        {3000, {1000ms, 3}, {1000ms, 4}},
        {50, {50ms, 1}, {50ms, 1}},
        {500, {500ms, 1}, {500ms, 1}},
        {999, {999ms, 1}, {999ms, 1}},
        {0, {1000ms, 1}, {1000ms, 1}},
        {-5, {1000ms, 1}, {1000ms, 1}},
    };
    for (const WaitsCase& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        const ReadWaits serial = SerialReadWaits(c.timeoutMs), tcp = TcpReadWaits(c.timeoutMs);
        EXPECT_EQ(serial.each, c.serial.each);
        EXPECT_EQ(serial.count, c.serial.count);
        EXPECT_EQ(tcp.each, c.tcp.each);
        EXPECT_EQ(tcp.count, c.tcp.count);
    }
}

}  // namespace
