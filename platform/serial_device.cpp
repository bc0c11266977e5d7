#include "platform/serial_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "platform/serial_device_speed.h"
#include "platform/sliced_wait.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

thread_local uint64_t readSystemCalls = 0;

std::mutex overrideLock;
std::map<std::string, unsigned>& ModemStatusOverrides() {
    static std::map<std::string, unsigned> overrides;
    return overrides;
}

std::optional<unsigned> ModemStatusOverride(const std::string& path) {
    std::lock_guard<std::mutex> guard(overrideLock);
    auto found = ModemStatusOverrides().find(path);
    if (found == ModemStatusOverrides().end()) return std::nullopt;
    return found->second;
}

std::optional<speed_t> StandardSpeed(unsigned baud) {
    static constexpr struct {
        unsigned baud;
        speed_t constant;
    } kSpeeds[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto& speed : kSpeeds)
        if (speed.baud == baud) return speed.constant;
    return std::nullopt;
}

// The slices of a wait: short enough to see a stop in time when one is watched, else the
// whole wait at once.
std::chrono::milliseconds StopSlice(const std::atomic<bool>* stop) {
    return stop ? std::chrono::milliseconds(SerialDevice::kStopCheckMs) : std::chrono::milliseconds::max();
}

bool StopSet(const std::atomic<bool>* stop) { return stop && stop->load(); }

// One poll of the device; the events seen (0 when none came), or -1 with errno.
int PollFor(int fd, short events, std::chrono::milliseconds length) {
    pollfd request{fd, events, 0};
    int polled = poll(&request, 1, static_cast<int>(length.count()));
    return polled <= 0 ? polled : request.revents;
}

}  // namespace

std::string SerialDevicePath(const std::string& portName) {
    if (!portName.empty() && portName.front() == '/') return portName;
    if (portName.size() < 4 || portName.size() > 7) return "";
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(portName[i])) != "COM"[i]) return "";
    if (portName[3] == '0') return "";  // no COM0, and no leading zeros
    unsigned number = 0;
    for (size_t i = 3; i < portName.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(portName[i]))) return "";
        number = number * 10 + static_cast<unsigned>(portName[i] - '0');
    }
    if (number == 0) return "";
    return "/dev/ttyS" + std::to_string(number - 1);
}

int SerialDevice::Open(const std::string& portName) {
    Close();
    std::string path = SerialDevicePath(portName);
    if (path.empty()) return ENOENT;
    // Non-blocking, so that opening never waits for a carrier; every wait is a bounded poll.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // TIOCEXCL turns away later openers, but the kernel lets CAP_SYS_ADMIN through; the lock
    // keeps out every user that locks too, root included. Lock first, so that a refused open
    // leaves the other holder's tty as it was.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno == EWOULDBLOCK ? EBUSY : errno;
        close(fd);
        return error;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        int error = errno;
        close(fd);
        return error;
    }
    fd_ = fd;
    path_ = path;
    return 0;
}

int SerialDevice::Configure(unsigned baud, bool hwFlow) {
    if (fd_ < 0) return EBADF;
    if (baud == 0) return EINVAL;  // speed 0 means "hang up" to termios
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) return errno;
    cfmakeraw(&settings);
    settings.c_iflag &= ~(IXOFF | IXANY | INPCK);
    // CIBAUD cleared: the input speed follows the output speed, whatever was set before.
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CIBAUD);
    settings.c_cflag |= CS8 | CLOCAL | CREAD | (hwFlow ? CRTSCTS : 0);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    std::optional<speed_t> standard = StandardSpeed(baud);
    if (standard && cfsetspeed(&settings, *standard) != 0) return errno;
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) return errno;
    return standard ? 0 : SetSerialSpeedByNumber(fd_, baud);
}

void SerialDevice::Close() {
    if (fd_ < 0) return;
    // A tty that stays open elsewhere keeps its exclusive mark; give it back as it was.
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
    path_.clear();
}

int SerialDevice::SetModemLine(ModemLine line, bool on) {
    if (fd_ < 0) return EBADF;
    int bit = line == kDtr ? TIOCM_DTR : TIOCM_RTS;
    return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0 ? 0 : errno;
}

bool SerialDevice::GetModemStatus(unsigned& status) const {
    status = 0;
    if (fd_ < 0) return false;
    if (auto bits = ModemStatusOverride(path_)) {
        status = *bits;
        return true;
    }
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) return false;
    if (lines & TIOCM_CTS) status |= kSerialCts;
    if (lines & TIOCM_DSR) status |= kSerialDsr;
    if (lines & TIOCM_RNG) status |= kSerialRing;
    if (lines & TIOCM_CAR) status |= kSerialCarrier;
    return true;
}

int SerialDevice::Flush() {
    if (fd_ < 0) return EBADF;
    return tcflush(fd_, TCIOFLUSH) == 0 ? 0 : errno;
}

size_t SerialDevice::ReadAvailable(uint8_t* buffer, size_t max, int waitMs, const std::atomic<bool>* stop,
                                   int& error) {
    error = 0;
    if (fd_ < 0) {
        error = EBADF;
        return 0;
    }
    if (max == 0) return 0;
    size_t got = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    WaitInSlices(deadline, StopSlice(stop), [stop] { return StopSet(stop); }, [&](std::chrono::milliseconds slice) {
        ++readSystemCalls;
        const int events = PollFor(fd_, POLLIN, slice);
        if (events < 0 && errno != EINTR) {
            error = errno;
            return true;
        }
        if (events <= 0) return false;
        ++readSystemCalls;
        const ssize_t n = read(fd_, buffer, max);
        if (n > 0) {
            got = static_cast<size_t>(n);
            return true;
        }
        // A tty that hung up (its device went away) reads as end of file; that is a failure of
        // the device, reported with the code its writes give.
        if (n == 0 && (events & (POLLHUP | POLLERR))) {
            error = EIO;
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = errno;
            return true;
        }
        // Ready, yet no byte: an error mark without data would wake every poll at once, so end
        // this wait rather than spin on it. A device that says ready but gives EAGAIN or EINTR
        // waits on, to its deadline.
        return n == 0 || !(events & POLLIN);
    });
    return got;
}

SerialDevice::ReadOutcome SerialDevice::ReadByte(uint8_t& byte, int timeoutMs,
                                                 const std::atomic<bool>* stop, int& error) {
    int failure = 0;
    if (ReadAvailable(&byte, 1, timeoutMs, stop, failure) == 1) return ReadOutcome::Byte;
    if (failure == 0) return ReadOutcome::Nothing;
    error = failure;
    return ReadOutcome::Failed;
}

size_t SerialDevice::Write(const uint8_t* data, size_t count, int timeoutMs, const std::atomic<bool>* stop) {
    if (fd_ < 0 || count == 0) return 0;
    size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    WaitInSlices(deadline, StopSlice(stop), [stop] { return StopSet(stop); }, [&](std::chrono::milliseconds slice) {
        // As long as the device takes bytes, no wait and no look at the time.
        ssize_t n = 0;
        while ((n = write(fd_, data + done, count - done)) > 0) {
            done += static_cast<size_t>(n);
            if (done == count || StopSet(stop)) return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return true;
        if (slice.count() == 0) return true;
        PollFor(fd_, POLLOUT, slice);
        return false;
    });
    return done;
}

void SetModemStatusOverride(const std::string& devicePath, unsigned bits) {
    std::lock_guard<std::mutex> guard(overrideLock);
    ModemStatusOverrides()[devicePath] = bits;
}

void ClearModemStatusOverride(const std::string& devicePath) {
    std::lock_guard<std::mutex> guard(overrideLock);
    ModemStatusOverrides().erase(devicePath);
}

uint64_t SerialReadSystemCallsOnThisThread() { return readSystemCalls; }

}  // namespace platform
