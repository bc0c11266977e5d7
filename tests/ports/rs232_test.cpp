/*
 * Tests the serial line class against a pseudo-terminal pair whose master end plays the equipment,
 * covering opening, two-way transfer, the per-byte waits of a read, block reads, how the last
 * error changes, Stop and Resume, Resync, the time limit on Purge, the messages shown when an open
 * fails, and the CTS check under hardware flow control. Each fixture test gets a fresh pty and a
 * bridge that records every message shown to the user, so a test compares the message count before
 * and after an action. The Flood helper keeps the line busy, and ModemStatusGuard supplies status
 * bits that a pty cannot report.
 */
#include "ports/rs232.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

#include "platform/serial_device.h"
#include "support/pty_pair.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The two captions the message checks expect: the serial-port caption goes with a port that is
// missing or lacks CTS, and the system caption goes with other failed opens.
const std::string kSerialPortCaption = "ОШИБКА ПОСЛЕДОВАТЕЛЬНОГО ПОРТА";
const std::string kSystemCaption = "ОШИБКА СИСТЕМЫ";

// Truncates to whole milliseconds, so the lower bounds below allow a little slack.
std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Waits, with a bound, until the condition holds.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 2s) {
    // The condition is tried before the deadline is checked, so a condition that holds when the
    // limit runs out still counts; it polls every millisecond.
    auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Equipment that never falls silent: writes to the pty master until destroyed.
class Flood {
public:
    // The thread starts in the initializer list, and done_ is declared before thread_, so the flag
    // exists before Run first reads it.
    explicit Flood(int masterFd) : thread_([this, masterFd] { Run(masterFd); }) {}
    ~Flood() {
        done_ = true;
        thread_.join();
    }

private:
    // The loop checks done_ on each round, so the destructor's join returns soon after the flag is
    // set.
    void Run(int fd) {
        const Bytes chunk(64, 0x55);
        while (!done_) {
            // A failed write waits up to 20 ms for the master to become writable instead of
            // retrying at once in a tight loop.
            if (write(fd, chunk.data(), chunk.size()) < 0) {
                pollfd ready{fd, POLLOUT, 0};
                poll(&ready, 1, 20);
            }
        }
    }
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The modem status a pty cannot give, set for one device path for the life of the guard.
class ModemStatusGuard {
public:
    // With no bits, no override is installed and the device gives its own answer; the destructor
    // clears the override in either case.
    ModemStatusGuard(std::string path, std::optional<unsigned> bits) : path_(std::move(path)) {
        if (bits) platform::SetModemStatusOverride(path_, *bits);
    }
    ~ModemStatusGuard() { platform::ClearModemStatusOverride(path_); }

private:
    std::string path_;
};

class RS232Test : public ::testing::Test {
protected:
    // EXPECT rather than ASSERT, so the line is returned even if it failed to open and the test
    // goes on to report what followed.
    std::unique_ptr<RS232> OpenLine(bool hwFlow = false) {
        auto line = std::make_unique<RS232>(9600, hwFlow);
        EXPECT_TRUE(line->Open(pty.SlavePath()));
        return line;
    }

    PtyPair pty;
    RecordingUiBridge ui;
};

TEST_F(RS232Test, OpensAndCarriesBytesBothWays) {
    auto line = OpenLine();
    EXPECT_EQ(line->state, kPortConnected);
    EXPECT_EQ(line->GetError(), 0);
    EXPECT_EQ(line->timeoutMs, RS232::kLongTimeoutMs);
    EXPECT_TRUE(ui.Messages().empty());

    // Zero, 0xFF and CR LF must all arrive unchanged, which shows that nothing is translated on
    // the way out.
    const Bytes request{0x10, 0x00, 0xFF, 0x0D, 0x0A};
    unsigned put = 99;
    line->Write(request.data(), request.size(), put);
    EXPECT_EQ(put, request.size());
    EXPECT_EQ(pty.Receive(request.size(), 1s), request);

    // 0x11 and 0x13 are the XON and XOFF characters; getting them back intact shows that the line
    // does not act on them.
    const Bytes answer{0x11, 0x13, 0x00, 0x7F};
    pty.Send(answer);
    Bytes got(answer.size());
    unsigned count = 99;
    line->Read(got.data(), got.size(), count);
    EXPECT_EQ(count, answer.size());
    EXPECT_EQ(got, answer);
}

TEST_F(RS232Test, ReadOfNothingReturnsAtOnceAndKeepsTheError) {
    auto line = OpenLine();
    // A zero-length read must leave this value alone as well as return at once.
    line->lastError = 7;
    unsigned got = 99;
    uint8_t byte = 0;
    auto start = Clock::now();
    line->Read(&byte, 0, got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(line->GetError(), 7);
    EXPECT_LT(Since(start), 50ms);
}

// Each byte gets timeoutMs / 1000 one-second attempts, but never fewer than one; a time-out
// under a second is one wait of its own length.
TEST_F(RS232Test, ASilentLineWaitsWholeSecondsPerByte) {
    auto line = OpenLine();
    const struct {
        int timeoutMs;
        std::chrono::milliseconds wait;
    } cases[] = {{500, 500ms}, {1000, 1000ms}, {2500, 2000ms}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        line->SetTimeout(c.timeoutMs);
        uint8_t byte = 0;
        unsigned got = 99;
        auto start = Clock::now();
        line->Read(&byte, 1, got);
        auto took = Since(start);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(line->GetError(), 0);
        EXPECT_GE(took, c.wait - 50ms);
        EXPECT_LT(took, c.wait + 700ms);
    }
}

TEST_F(RS232Test, ADeviceThatStopsInTheMiddleGivesWhatCame) {
    auto line = OpenLine();
    // On the short time-out, a serial read ends after one silent second, so after the four bytes
    // the read lasts about one more second; the idle count set beforehand must be back to zero
    // once bytes arrive.
    line->SetShortTimeout();
    line->IncIdle();
    line->IncIdle();
    const Bytes sent{1, 2, 3, 4};
    pty.Send(sent);
    Bytes got(10);
    unsigned count = 99;
    auto start = Clock::now();
    line->Read(got.data(), got.size(), count);
    auto took = Since(start);
    ASSERT_EQ(count, sent.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), sent);
    EXPECT_EQ(line->GetError(), 0);
    EXPECT_EQ(line->GetIdle(), 0);
    EXPECT_GE(took, 950ms);
    EXPECT_LT(took, 1700ms);
}

// Bytes that already wait are read in blocks: a few system calls for the whole answer where
// byte by byte took a poll and a read for each.
TEST_F(RS232Test, ReadsWaitingBytesInBlocks) {
    auto line = OpenLine();
    line->SetShortTimeout();
    line->IncIdle();
    Bytes answer(4096);
    // The pattern does not repeat every 256 bytes (byte 256 is 1, byte 0 is 0), so a block stored
    // at the wrong offset would show.
    for (size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<uint8_t>(i ^ (i >> 8));
    pty.Send(answer);

    Bytes got(answer.size());
    unsigned count = 0;
    const uint64_t callsBefore = platform::SerialReadSystemCallsOnThisThread();
    line->Read(got.data(), got.size(), count);
    const uint64_t calls = platform::SerialReadSystemCallsOnThisThread() - callsBefore;
    ASSERT_EQ(count, answer.size());
    EXPECT_EQ(got, answer);
    EXPECT_EQ(line->GetError(), 0);
    EXPECT_EQ(line->GetIdle(), 0);
    // 4096 bytes read byte by byte would take 8192 calls, one poll and one read each; 64 calls is
    // the allowed ceiling.
    EXPECT_LE(calls, 64u) << "byte by byte would take " << 2 * answer.size();
}

// Only a failed platform read sets the error; a byte clears it, a time-out leaves it.
TEST_F(RS232Test, LastErrorFollowsTheReads) {
    auto line = OpenLine();
    line->SetShortTimeout();
    uint8_t byte = 0;
    unsigned got = 0;

    // The 77 is kept through a plain time-out, then cleared by a byte that arrives.
    line->lastError = 77;
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(line->GetError(), 77);

    pty.Send({0x42});
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(line->GetError(), 0);

    // After the hangup the read fails with EIO straight away instead of waiting out the time-out.
    pty.Hangup();
    auto start = Clock::now();
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(line->GetError(), EIO);
    EXPECT_LT(Since(start), 500ms);  // a failing device answers at once
}

TEST_F(RS232Test, StopEndsABlockedReadAndHoldsTheLineUntilResume) {
    // The reader takes the first byte and then blocks waiting for the rest; GetIdle dropping to
    // zero shows that the byte has arrived.
    auto line = OpenLine();  // the long time-out: five seconds a byte
    line->IncIdle();
    auto reader = std::async(std::launch::async, [&] {
        Bytes buffer(10);
        unsigned got = 99;
        line->Read(buffer.data(), buffer.size(), got);
        return got;
    });
    pty.Send({0x01});
    ASSERT_TRUE(WaitFor([&] { return line->GetIdle() == 0; }));  // the byte arrived: now it waits

    // Stop must free the blocked reader within 400 ms and let it keep the byte it already had.
    auto stoppedAt = Clock::now();
    line->Stop();
    ASSERT_EQ(reader.wait_for(2s), std::future_status::ready);
    EXPECT_LT(Since(stoppedAt), 400ms);
    EXPECT_EQ(reader.get(), 1u);

    // While stopped, reads return nothing at once and writes put nothing, yet the byte sent now
    // stays queued and is read after Resume.
    pty.Send({0x02});
    uint8_t byte = 0;
    unsigned got = 99;
    auto start = Clock::now();
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 0u);
    EXPECT_LT(Since(start), 50ms);
    const uint8_t out = 0x33;
    unsigned put = 99;
    line->Write(&out, 1, put);
    EXPECT_EQ(put, 0u);
    EXPECT_TRUE(pty.Drain(100ms).empty());

    line->Resume();
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(byte, 0x02);
    line->Write(&out, 1, put);
    EXPECT_EQ(put, 1u);
    EXPECT_EQ(pty.Receive(1, 1s), Bytes{out});
}

TEST_F(RS232Test, ResyncSendsTwentyZerosAndDropsPendingInput) {
    auto line = OpenLine();
    line->SetShortTimeout();
    pty.Send({9, 9, 9, 9});
    // The four pending bytes are dropped and twenty zero bytes go out, so the next read finds
    // nothing.
    line->Resync();
    EXPECT_EQ(pty.Drain(200ms), Bytes(20, 0));

    uint8_t byte = 0;
    unsigned got = 99;
    line->Read(&byte, 1, got);
    EXPECT_EQ(got, 0u);
}

TEST_F(RS232Test, ResyncOnAStoppedLineDoesNothing) {
    auto line = OpenLine();
    // A stopped line writes nothing for Resync and returns within 50 ms.
    line->Stop();
    auto start = Clock::now();
    line->Resync();
    EXPECT_LT(Since(start), 50ms);
    EXPECT_TRUE(pty.Drain(200ms).empty());
}

TEST_F(RS232Test, PurgeGivesUpOnALineThatNeverFallsSilent) {
    auto line = OpenLine();
    // The flood never lets the line fall silent, so Purge can only end when its time limit runs
    // out.
    Flood flood(pty.MasterFd());
    auto start = Clock::now();
    line->Purge();
    auto took = Since(start);
    EXPECT_GE(took, std::chrono::milliseconds(RS232::kPurgeLimitMs - 50));
    EXPECT_LT(took, std::chrono::milliseconds(RS232::kPurgeLimitMs + 700));
}

TEST_F(RS232Test, StopEndsAPurgeAtOnce) {
    auto line = OpenLine();
    Flood flood(pty.MasterFd());
    // The 300 ms timeout shows that the purge is really running before Stop is called.
    auto purge = std::async(std::launch::async, [&] { line->Purge(); });
    ASSERT_EQ(purge.wait_for(300ms), std::future_status::timeout);  // busy with the flood
    auto stoppedAt = Clock::now();
    line->Stop();
    ASSERT_EQ(purge.wait_for(2s), std::future_status::ready);
    EXPECT_LT(Since(stoppedAt), 300ms);
}

class TempFile {
public:
    // mkstemp fills in the XXXXXX; the descriptor is closed at once because only the path of a
    // regular, non-terminal file is needed.
    TempFile() {
        char name[] = "/tmp/lorvenix-not-a-tty-XXXXXX";
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        if (fd >= 0) close(fd);
        path_ = name;
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST_F(RS232Test, OpenFailuresTellWhy) {
    TempFile notATty;
    // With the holder keeping the pty open, another open of the same path is expected to fail with
    // EBUSY.
    auto holder = OpenLine();  // another owner holds the pty
    const std::string notFound = "Не найден или не доступен последовательный порт ";
    const struct {
        std::string name;
        int error;
        std::string caption;
        std::string text;
    } cases[] = {
        {"/dev/lorvenix-no-such-port", ENOENT, kSerialPortCaption, notFound + "/dev/lorvenix-no-such-port"},
        {"ttyS0", ENOENT, kSerialPortCaption, notFound + "ttyS0"},
        {"COM250", ENOENT, kSerialPortCaption, notFound + "COM250"},
        {notATty.Path(), ENOTTY, kSystemCaption, std::strerror(ENOTTY)},
        {pty.SlavePath(), EBUSY, kSystemCaption, std::strerror(EBUSY)},
    };
    // Each failed open adds exactly one message: ENOENT gets the serial-port caption with the name
    // appended, and the other errors get the system caption with the strerror text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t shown = ui.Messages().size();
        RS232 line(9600, false);
        EXPECT_FALSE(line.Open(c.name));
        EXPECT_EQ(line.state, kPortOpenFailed);
        EXPECT_EQ(line.GetError(), c.error);
        auto messages = ui.Messages();
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().text, c.text);
        EXPECT_EQ(messages.back().caption, c.caption);
        EXPECT_EQ(messages.back().icon, platform::MessageIcon::Error);
        EXPECT_EQ(messages.back().buttons, platform::MessageButtons::Ok);
    }

    // The refused openers left the owner's port as it was; once it gives the port back, the
    // next owner gets it.
    const uint8_t out = 0x5C;
    unsigned put = 0;
    // The holder can still write after the refused opens, and once it is reset the same path opens
    // again.
    holder->Write(&out, 1, put);
    EXPECT_EQ(pty.Receive(1, 1s), Bytes{out});
    holder.reset();
    RS232 next(9600, false);
    EXPECT_TRUE(next.Open(pty.SlavePath()));
    EXPECT_EQ(next.state, kPortConnected);
}

TEST_F(RS232Test, FlowControlNeedsCts) {
    const std::string noCts = "Последовательный порт " + pty.SlavePath() +
                              ":\nНет сигнала CTS ( у RS232 разъема это 7 и 8 ножки ) или прибор выключен.";
    const struct {
        bool hwFlow;
        std::optional<unsigned> status;  // none: the pty's own answer, which is "no status lines"
        bool opens;
    } cases[] = {
        {true, 0u, false},
        {true, kModemStatusDsr | kModemStatusCarrier, false},
        {true, kModemStatusCts, true},
        {true, std::nullopt, true},
        {false, 0u, true},
    };
    // With flow control on, the line opens only when the CTS bit is present (DSR and carrier
    // without CTS are refused) or when the device reports no status at all. A refusal shows a
    // message but leaves the error at 0, since no system call failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hwFlow " << c.hwFlow << " status " << c.status.value_or(999));
        ModemStatusGuard status(pty.SlavePath(), c.status);
        size_t shown = ui.Messages().size();
        RS232 line(9600, c.hwFlow);
        EXPECT_EQ(line.Open(pty.SlavePath()), c.opens);
        EXPECT_EQ(line.state, c.opens ? kPortConnected : kPortOpenFailed);
        EXPECT_EQ(line.GetError(), 0);
        auto messages = ui.Messages();
        if (c.opens) {
            EXPECT_EQ(messages.size(), shown);
        } else {
            ASSERT_EQ(messages.size(), shown + 1);
            EXPECT_EQ(messages.back().text, noCts);
            EXPECT_EQ(messages.back().caption, kSerialPortCaption);
            EXPECT_EQ(messages.back().icon, platform::MessageIcon::Error);
        }
        // The 999 sentinel proves that bits is written: it is 0 when no status is available and
        // GetModemStatus returns false.
        unsigned bits = 999;
        EXPECT_EQ(line.GetModemStatus(bits), c.status.has_value());
        EXPECT_EQ(bits, c.status.value_or(0));
    }
}

// A line that was never opened stays closed, reports no status, puts no bytes, and Purge returns
// at once.
TEST(RS232, ALineNeverOpenedMovesNothingAndReportsNoStatus) {
    RS232 line(9600, false);
    EXPECT_EQ(line.state, kPortClosed);
    unsigned status = 999;
    EXPECT_FALSE(line.GetModemStatus(status));
    const uint8_t out = 1;
    unsigned put = 99;
    line.Write(&out, 1, put);
    EXPECT_EQ(put, 0u);
    line.Purge();  // nothing to purge: returns at once
}

}  // namespace
