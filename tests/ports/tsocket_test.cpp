#include "ports/tsocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "support/loopback_peer.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A line connected to a loopback listener, with the accepted far end.
struct ConnectedLine {
    LoopbackListener listener;
    TSocket line;
    LoopbackPeer peer;

    ConnectedLine() {
        EXPECT_TRUE(line.Open(listener.ConnectString()));
        peer = listener.Accept(2s);
        EXPECT_TRUE(peer.IsOpen());
    }
};

struct ReadResult {
    unsigned got = 0;
    std::vector<uint8_t> bytes;
};

std::future<ReadResult> ReadInBackground(TSocket& line, unsigned count) {
    return std::async(std::launch::async, [&line, count] {
        ReadResult result;
        result.bytes.resize(count);
        line.Read(result.bytes.data(), count, result.got);
        result.bytes.resize(result.got);
        return result;
    });
}

TEST(TSocket, SplitsTheConnectString) {
    struct Case {
        const char* text;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", 10001},      // no colon: the default port
        {"127.0.0.1:502", "127.0.0.1", 502},
        {"127.0.0.1:", "127.0.0.1", 0},         // nothing after the colon
        {"127.0.0.1:12ab", "127.0.0.1", 0},     // not a whole number
        {"127.0.0.1:70000", "127.0.0.1", 0},    // no such port
        {"meter.local:9:1", "meter.local", 0},  // everything after the first colon
    };
    for (const Case& c : cases) {
        const TSocket::Endpoint endpoint = TSocket::SplitConnectString(c.text);
        EXPECT_EQ(endpoint.address, c.address) << c.text;
        EXPECT_EQ(endpoint.port, c.port) << c.text;
    }
}

TEST(TSocket, AFailedOpenIsQuickAndLeavesTheLineFailedWithAnError) {
    LoopbackListener listener;  // a name lookup of "localhost" would reach it; none is made
    RefusingLoopbackPort refusing;
    const std::string attempts[] = {
        refusing.ConnectString(),
        "127.0.0.1:",
        "localhost:" + std::to_string(listener.Port()),
        "127.0.0:" + std::to_string(listener.Port()),
    };
    for (const std::string& connect : attempts) {
        TSocket line;
        const auto start = Clock::now();
        EXPECT_FALSE(line.Open(connect)) << connect;
        EXPECT_LT(Clock::now() - start, 1s) << connect;
        EXPECT_EQ(line.state.load(), kPortOpenFailed) << connect;
        EXPECT_NE(line.GetError(), 0) << connect;
        unsigned got = 1;
        uint8_t byte = 0;
        line.Read(&byte, 1, got);  // no socket behind it: nothing moves, nothing waits
        EXPECT_EQ(got, 0u);
    }
}

TEST(TSocket, CarriesBytesBothWaysAndClosesOnce) {
    ConnectedLine c;
    EXPECT_EQ(c.line.state.load(), kPortConnected);
    EXPECT_EQ(c.line.GetError(), 0);
    // The gateway handshake reads before anyone sets a time-out: it gets the long one.
    EXPECT_EQ(c.line.timeoutMs, TSocket::kLongTimeoutMs);

    const uint8_t request[] = {0x10, 0x20, 0x30};
    unsigned put = 0;
    c.line.Write(request, sizeof request, put);
    EXPECT_EQ(put, 3u);
    EXPECT_EQ(c.peer.Receive(3, 2s), std::vector<uint8_t>({0x10, 0x20, 0x30}));

    c.line.IncIdle();
    c.peer.Send({1, 2, 3, 4, 5});
    uint8_t answer[5] = {};
    unsigned got = 0;
    c.line.Read(answer, 5, got);
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(answer[4], 5);
    EXPECT_EQ(c.line.GetIdle(), 0);  // a received byte resets the idle count

    c.line.Close();
    EXPECT_EQ(c.line.state.load(), kPortClosed);
    EXPECT_TRUE(c.peer.Receive(1, 2s).empty());  // the peer sees the close
    c.line.state.store(kPortConnected);
    c.line.Close();  // a second close finds no socket and leaves everything as it is
    EXPECT_EQ(c.line.state.load(), kPortConnected);
}

TEST(TSocket, ASilentPeerEndsTheReadAfterTheTimeOutWithoutAnError) {
    ConnectedLine c;
    c.line.SetTimeout(1000);  // two one-second waits
    c.peer.Send({1, 2, 3, 4});
    uint8_t buffer[10] = {};
    unsigned got = 0;
    const auto start = Clock::now();
    c.line.Read(buffer, 10, got);
    const auto took = Clock::now() - start;
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(c.line.GetError(), 0);
    EXPECT_GE(took, 1900ms);
    EXPECT_LT(took, 3500ms);
}

TEST(TSocket, APeerThatClosesEndsTheReadAtOnceWithAnError) {
    ConnectedLine c;
    c.peer.Send({7, 8, 9});
    c.peer.Close();
    uint8_t buffer[10] = {};
    unsigned got = 0;
    auto start = Clock::now();
    c.line.Read(buffer, 10, got);  // the long time-out: only the close can end it early
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(c.line.GetError(), TSocket::kPeerClosedError);

    start = Clock::now();
    c.line.Read(buffer, 10, got);  // and again, without spinning or waiting
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(got, 0u);
    EXPECT_NE(c.line.GetError(), 0);
}

TEST(TSocket, StopEndsABlockedReadAndHoldsTheLineUntilResume) {
    ConnectedLine c;
    c.peer.Send({42});
    auto reading = ReadInBackground(c.line, 10);
    ASSERT_EQ(reading.wait_for(300ms), std::future_status::timeout);  // waiting for 9 more
    const auto stoppedAt = Clock::now();
    c.line.Stop();
    ASSERT_EQ(reading.wait_for(1s), std::future_status::ready);
    EXPECT_LT(Clock::now() - stoppedAt, 500ms);
    const ReadResult result = reading.get();
    EXPECT_EQ(result.bytes, std::vector<uint8_t>({42}));

    c.peer.Send({43});
    uint8_t byte = 0;
    unsigned moved = 1;
    c.line.Read(&byte, 1, moved);
    EXPECT_EQ(moved, 0u);
    c.line.Write(&byte, 1, moved);
    EXPECT_EQ(moved, 0u);

    c.line.Resume();
    c.line.Read(&byte, 1, moved);
    EXPECT_EQ(moved, 1u);
    EXPECT_EQ(byte, 43);
}

TEST(TSocket, StopEndsAHangingConnectAtOnce) {
    LoopbackListener listener(0);
    listener.FillBacklog();
    TSocket line;
    auto opening = std::async(std::launch::async, [&] { return line.Open(listener.ConnectString()); });
    ASSERT_EQ(opening.wait_for(300ms), std::future_status::timeout);  // the connect hangs
    const auto stoppedAt = Clock::now();
    line.Stop();
    ASSERT_EQ(opening.wait_for(1s), std::future_status::ready);
    EXPECT_LT(Clock::now() - stoppedAt, 500ms);
    EXPECT_FALSE(opening.get());
    EXPECT_EQ(line.state.load(), kPortOpenFailed);
    EXPECT_NE(line.GetError(), 0);
}

TEST(TSocket, WritingToAClosedPeerFailsWithoutEndingTheProcess) {
    ConnectedLine c;
    c.peer.Close();
    const std::vector<uint8_t> block(512, 0x55);
    unsigned put = static_cast<unsigned>(block.size());
    // The first writes may still land in the socket's buffer; the peer's reset ends that.
    const auto deadline = Clock::now() + 3s;
    while (put == block.size() && Clock::now() < deadline) {
        c.line.Write(block.data(), static_cast<unsigned>(block.size()), put);
    }
    EXPECT_LT(put, block.size());
    EXPECT_NE(c.line.GetError(), 0);
}

TEST(TSocket, PurgeDropsTheInputThatIsWaiting) {
    ConnectedLine c;
    c.peer.Send({1, 2, 3, 4, 5});
    uint8_t byte = 0;
    unsigned got = 0;
    c.line.Read(&byte, 1, got);  // the rest of the block has arrived with the first byte
    ASSERT_EQ(got, 1u);
    c.line.Purge();
    c.peer.Send({9});
    c.line.Read(&byte, 1, got);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(byte, 9);
}

TEST(TSocket, PurgeEndsAgainstAPeerThatNeverPauses) {
    ConnectedLine c;
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::vector<uint8_t> chunk(4096, 0xAA);
        while (flooding.load()) {
            send(c.peer.Fd(), chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
    });
    uint8_t byte = 0;
    unsigned got = 0;
    c.line.Read(&byte, 1, got);  // the flood has begun
    ASSERT_EQ(got, 1u);
    const auto start = Clock::now();
    c.line.Purge();
    const auto took = Clock::now() - start;
    flooding = false;
    flood.join();
    EXPECT_LT(took, std::chrono::milliseconds(TSocket::kPurgeLimitMs) + 1s);
}

}  // namespace
