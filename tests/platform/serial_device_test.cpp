/*
 * Tests SerialDevice against a pseudo-terminal pair: the device opens the slave path, while the
 * test sends bytes through the master and reads the line settings back with TCGETS2. The tests
 * cover mapping port names to paths, raw eight-none-one setup, modem status with its test
 * override, holding the port exclusively, and reads and writes bounded by a time-out or a stop
 * flag. A stop flag is a std::atomic<bool> that the test thread sets while the call runs on a
 * std::async thread. The timing bounds leave room for a loaded machine.
 */
#include "platform/serial_device.h"

// The kernel's own termios2 shows the numeric speed of any line, standard or not.
#include <asm/termbits.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/serial_device_speed.h"
#include "support/pty_pair.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using platform::SerialDevice;

// duration_cast truncates, so 199.9 ms of elapsed time reads as 199 ms; the lower bounds below
// allow for this.
std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// COMn maps to /dev/ttyS(n-1) whatever the case of the prefix, so COM12 gives /dev/ttyS11.
// Absolute /dev paths pass through unchanged. Every other form gives an empty path: zero, a
// leading zero, a trailing space, non-digits, a bare tty name, and a number as large as 99999.
TEST(SerialDevicePath, MapsComNamesAndTakesPathsAsTheyAre) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},   {"COM12", "/dev/ttyS11"},  {"com3", "/dev/ttyS2"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/7", "/dev/pts/7"},
        {"COM0", ""},  {"COM01", ""},  {"COM", ""},  {"COMX", ""},  {"COM1 ", ""},
        {"ttyS0", ""}, {"", ""},       {"LPT1", ""}, {"COM99999", ""},
    };
    // The quotes make an empty name or a trailing space visible in the failure message.
    for (const auto& c : cases) EXPECT_EQ(platform::SerialDevicePath(c.name), c.path) << '"' << c.name << '"';
}

// EXPECT is used because ASSERT works only in void functions. If the ioctl fails, the zeroed
// struct makes every check that follows fail too.
termios2 LineSettings(int fd) {
    termios2 settings{};
    EXPECT_EQ(ioctl(fd, TCGETS2, &settings), 0);
    return settings;
}

// Each setting is made over what the one before left on the same tty, as a port keeps its
// settings between programs; a standard speed after an odd one must take both directions.
TEST(SerialDevice, ConfiguresRawEightNoneOneAtAnySpeed) {
    PtyPair pty;
    SerialDevice device;
    ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    const struct {
        unsigned baud;
        bool hwFlow;
    } cases[] = {{250000, false}, {1000, false},   {1200, false},
                 {9600, false},   {115200, true},  {31250, true},
                 {static_cast<unsigned>(platform::kLowestSerialSpeed), false}, {4800, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_EQ(device.Configure(c.baud, c.hwFlow), 0);
        termios2 settings = LineSettings(pty.MasterFd());
        // Both speeds are checked, because a standard speed set after an odd one must replace the
        // odd speed in each direction.
        EXPECT_EQ(settings.c_ospeed, c.baud);
        EXPECT_EQ(settings.c_ispeed, c.baud);
        EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), 0u);
        // The 31250 case turns CRTSCTS on; the case after it must clear it again.
        EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, c.hwFlow);
        EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        // Raw mode: no line editing, echo, signal characters, software flow control, CR
        // translation, stripping or parity checks, and no output processing.
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP | INPCK), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    }
    EXPECT_EQ(device.Configure(0, false), EINVAL);  // 0 would mean "hang up"
}

TEST(SerialDevice, APtyHasNoModemLinesButTestsMaySetItsStatus) {
    PtyPair pty;
    SerialDevice device;
    unsigned status = 999;
    EXPECT_FALSE(device.GetModemStatus(status));  // not open
    ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    EXPECT_NE(device.SetDtr(true), 0);
    EXPECT_NE(device.SetRts(false), 0);
    EXPECT_FALSE(device.GetModemStatus(status));

    // Overrides are keyed by path, so the DSR set for the other port must not show on this one.
    // Once both are cleared, the pty's lack of modem lines gives false again.
    platform::SetModemStatusOverride(pty.SlavePath(), platform::kSerialCts | platform::kSerialCarrier);
    platform::SetModemStatusOverride("/dev/some-other-port", platform::kSerialDsr);
    EXPECT_TRUE(device.GetModemStatus(status));
    EXPECT_EQ(status, platform::kSerialCts | platform::kSerialCarrier);
    platform::ClearModemStatusOverride(pty.SlavePath());
    platform::ClearModemStatusOverride("/dev/some-other-port");
    EXPECT_FALSE(device.GetModemStatus(status));
}

// Opens the path on a thread of its own that has given up CAP_SYS_ADMIN, the capability that
// lets a process past a tty's exclusive mark (tests often run as root). Returns 0 or the errno.
int OpenAsOrdinaryUser(const std::string& path) {
    // If capget or capset fails, the result stays -1, so a caller expecting 0 or EBUSY fails
    // instead of passing.
    int result = -1;
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
        // Version 3 capabilities are 64 bits split over two 32-bit words. CAP_SYS_ADMIN / 32 picks
        // the word and % 32 picks the bit. Only this thread's effective set loses the bit, so the
        // rest of the process keeps it.
        __user_cap_data_struct caps[2] = {};
        if (syscall(SYS_capget, &header, caps) != 0) return;
        caps[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
        if (syscall(SYS_capset, &header, caps) != 0) return;
        // O_NOCTTY keeps the pty from becoming a controlling terminal, and O_NONBLOCK keeps open
        // from waiting.
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        result = fd >= 0 ? 0 : errno;
        if (fd >= 0) close(fd);
    }).join();
    return result;
}

TEST(SerialDevice, HoldsThePortForItselfUntilClosed) {
    PtyPair pty;
    // A fresh pty must open for an ordinary user, so the EBUSY results later can only come from
    // the first device's hold.
    ASSERT_EQ(OpenAsOrdinaryUser(pty.SlavePath()), 0);
    SerialDevice first;
    ASSERT_EQ(first.Open(pty.SlavePath()), 0);
    SerialDevice second;
    EXPECT_EQ(second.Open(pty.SlavePath()), EBUSY);     // the lock keeps out root too
    EXPECT_EQ(OpenAsOrdinaryUser(pty.SlavePath()), EBUSY);  // the tty's exclusive mark
    // Close releases both the lock and the exclusive mark, and the same object that got EBUSY can
    // then open the port.
    first.Close();
    EXPECT_EQ(OpenAsOrdinaryUser(pty.SlavePath()), 0);
    EXPECT_EQ(second.Open(pty.SlavePath()), 0);
}

TEST(SerialDevice, ReadsOneByteWithinItsTime) {
    PtyPair pty;
    SerialDevice device;
    ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    ASSERT_EQ(device.Configure(9600, false), 0);
    std::atomic<bool> stop{false};
    uint8_t byte = 0;
    int error = 0;

    auto start = Clock::now();
    EXPECT_EQ(device.ReadByte(byte, 200, &stop, error), SerialDevice::ReadOutcome::Nothing);
    // A 200 ms time-out with nothing sent ends as Nothing, no earlier than about 190 ms.
    EXPECT_GE(Since(start), 190ms);
    EXPECT_LT(Since(start), 600ms);

    // Both bytes arrive together, and each ReadByte takes exactly one. A null stop pointer is
    // accepted.
    pty.Send({0xA5, 0x5A});
    EXPECT_EQ(device.ReadByte(byte, 1000, &stop, error), SerialDevice::ReadOutcome::Byte);
    EXPECT_EQ(byte, 0xA5);
    EXPECT_EQ(device.ReadByte(byte, 1000, nullptr, error), SerialDevice::ReadOutcome::Byte);
    EXPECT_EQ(byte, 0x5A);

    // The 5 s time-out is far off, so only the stop flag can end this read within 300 ms of being
    // set.
    auto reader = std::async(std::launch::async, [&] { return device.ReadByte(byte, 5000, &stop, error); });
    ASSERT_EQ(reader.wait_for(200ms), std::future_status::timeout);
    auto stoppedAt = Clock::now();
    stop = true;
    ASSERT_EQ(reader.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(reader.get(), SerialDevice::ReadOutcome::Nothing);
    EXPECT_LT(Since(stoppedAt), 300ms);
}

// A block that is already waiting is taken with a few system calls, never two a byte, and a
// read never takes more than it was asked for.
TEST(SerialDevice, TakesWaitingBytesInBlocks) {
    PtyPair pty;
    SerialDevice device;
    ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    ASSERT_EQ(device.Configure(115200, false), 0);
    std::vector<uint8_t> sent(4096);
    // Since 7 and 256 share no factor, i * 7 steps through every byte value in each 256-byte
    // block, and i / 256 shifts each block. For example, i = 1 gives 7 and i = 257 gives 1800 %
    // 256 = 8, so a misplaced block does not compare equal.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>(i * 7 + i / 256);
    pty.Send(sent);

    std::vector<uint8_t> got(sent.size());
    size_t total = 0;
    int reads = 0;
    // The counter is per thread, so the difference counts only this loop's system calls.
    const uint64_t callsBefore = platform::SerialReadSystemCallsOnThisThread();
    // The cap of 100 reads ends a stalled read loop. Each call asks for at most 1000 bytes, so
    // after 4000 bytes it asks for 96.
    while (total < sent.size() && reads++ < 100) {
        int error = -1;
        const size_t came = device.ReadAvailable(got.data() + total, std::min<size_t>(1000, sent.size() - total),
                                                 1000, nullptr, error);
        ASSERT_EQ(error, 0);
        ASSERT_GT(came, 0u);
        ASSERT_LE(came, 1000u);
        total += came;
    }
    const uint64_t calls = platform::SerialReadSystemCallsOnThisThread() - callsBefore;
    EXPECT_EQ(got, sent);
    EXPECT_LE(calls, 64u) << "byte by byte would take " << 2 * sent.size();

    int error = 0;
    uint8_t byte = 0;
    EXPECT_EQ(device.ReadAvailable(&byte, 0, 1000, nullptr, error), 0u);  // nothing asked: no wait
    EXPECT_EQ(error, 0);
    device.Close();
    // After Close, the read returns 0 and reports EBADF through the error out-parameter.
    EXPECT_EQ(device.ReadAvailable(&byte, 1, 1000, nullptr, error), 0u);
    EXPECT_EQ(error, EBADF);
}

// The peer never reads, so the pty's buffers fill and the write has to give up.
TEST(SerialDevice, AWriteThatCannotFinishEndsOnTimeOrOnStop) {
    PtyPair pty;
    SerialDevice device;
    ASSERT_EQ(device.Open(pty.SlavePath()), 0);
    ASSERT_EQ(device.Configure(9600, false), 0);
    // 4 MiB is far more than the pty buffers hold, so the write cannot finish.
    const std::vector<uint8_t> lot(4 << 20, 0x77);
    std::atomic<bool> stop{false};

    auto start = Clock::now();
    size_t written = device.Write(lot.data(), lot.size(), 300, &stop);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, lot.size());
    EXPECT_GE(Since(start), 290ms);
    EXPECT_LT(Since(start), 800ms);

    // The first write left the buffers full, so this one can move nothing and can end only through
    // the stop flag.
    auto writer = std::async(std::launch::async, [&] { return device.Write(lot.data(), lot.size(), 10000, &stop); });
    ASSERT_EQ(writer.wait_for(200ms), std::future_status::timeout);
    auto stoppedAt = Clock::now();
    stop = true;
    ASSERT_EQ(writer.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(writer.get(), 0u);  // the buffers were still full
    EXPECT_LT(Since(stoppedAt), 300ms);
}

}  // namespace
