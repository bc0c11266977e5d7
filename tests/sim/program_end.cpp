/*
 * Start launches the simulator on the chosen transport and returns a ProgramEnd that owns one
 * non-blocking descriptor, which its destructor closes. Send keeps retrying partial or refused
 * writes for up to two seconds. Receive, Drain and PeerClosed each poll before they read, so none
 * of them waits past its own limit. Exchange runs Send, Receive and a short Drain in that order,
 * so any bytes beyond the expected length are added to what it returns.
 */
#include "program_end.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<ProgramEnd> ProgramEnd::OpenPty(const std::string& path) {
    // O_NONBLOCK keeps every later read and write from blocking, and the poll calls in each method
    // do the waiting. O_NOCTTY keeps the pseudo-terminal from becoming the test process's
    // controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << path << ": errno " << errno;
        return nullptr;
    }
    termios settings{};
    tcgetattr(fd, &settings);
    // Raw mode turns off echo, canonical line buffering and character translation, so the bytes a
    // test sends reach the simulator unchanged.
    cfmakeraw(&settings);
    cfsetspeed(&settings, B9600);
    tcsetattr(fd, TCSANOW, &settings);
    return std::unique_ptr<ProgramEnd>(new ProgramEnd(fd));
}

std::unique_ptr<ProgramEnd> ProgramEnd::ConnectTcp(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // When socket fails, the short-circuit skips connect, and the same failure path reports errno
    // and returns null.
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port << ": errno " << errno;
        if (fd >= 0) close(fd);
        return nullptr;
    }
    // The descriptor becomes non-blocking only after connect, so the connect call itself waits
    // until the loopback connection is made.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ProgramEnd>(new ProgramEnd(fd));
}

std::unique_ptr<ProgramEnd> ProgramEnd::Start(sim::Simulator& simulator, Transport transport) {
    if (transport == Transport::Pty) {
        if (!simulator.StartPty()) {
            ADD_FAILURE() << simulator.Error();
            return nullptr;
        }
        return OpenPty(simulator.SlavePath());
    }
    // Port 0 is passed here, and the real port is read back from TcpPort after the start succeeds.
    if (!simulator.StartTcp(0)) {
        ADD_FAILURE() << simulator.Error();
        return nullptr;
    }
    return ConnectTcp(simulator.TcpPort());
}

// Both factories construct a ProgramEnd only after they have a valid descriptor, so fd_ is always
// one this object owns.
ProgramEnd::~ProgramEnd() { close(fd_); }

void ProgramEnd::Send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A write returning 0 or -1, for example EAGAIN on a full buffer, waits up to 50 ms for
    // POLLOUT and tries again. The loop ends at the two-second deadline.
    while (done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 50);
        }
    }
    // A shortfall is recorded as a non-fatal failure, and the test goes on.
    EXPECT_EQ(done, bytes.size()) << "the line did not take all bytes";
}

// Each read asks for at most the bytes still missing. With count 5 and 3 already held, it reads at
// most 2, which leaves any extra bytes for Drain to collect.
std::vector<uint8_t> ProgramEnd::Receive(size_t count, std::chrono::milliseconds limit) {
    std::vector<uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count) {
        // The poll timeout is recomputed on every pass from the remaining time, so the total wait
        // stays within limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        // A timeout or interrupted poll goes back to the deadline check at the top of the loop,
        // which ends it.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t buffer[256];
        ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
        // A read of 0 means the peer closed, and Receive returns the short result. A read of -1
        // simply loops again.
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
        else if (n == 0) break;
    }
    return got;
}

std::vector<uint8_t> ProgramEnd::Drain(std::chrono::milliseconds quiet) {
    std::vector<uint8_t> got;
    // The five-second cap makes Drain return even when the line never stays silent for quiet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        // The loop stops at the first wait of quiet with no incoming byte.
        if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
        uint8_t buffer[256];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

std::vector<uint8_t> ProgramEnd::Exchange(const std::vector<uint8_t>& bytes, size_t answerLength) {
    Send(bytes);
    std::vector<uint8_t> answer = Receive(answerLength);
    // The 30 ms drain picks up anything sent right after the expected answer.
    std::vector<uint8_t> more = Drain(std::chrono::milliseconds(30));
    answer.insert(answer.end(), more.begin(), more.end());
    return answer;
}

bool ProgramEnd::PeerClosed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        // The loop polls in 20 ms steps until the limit. Any data bytes it reads while waiting are
        // thrown away.
        if (poll(&p, 1, 20) <= 0) continue;
        uint8_t byte;
        ssize_t n = read(fd_, &byte, 1);
        // End of file counts as closed, and so does any read error other than EAGAIN.
        if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
    }
    return false;
}

// Any value other than Pty is named "Tcp".
std::string TransportName(Transport transport) { return transport == Transport::Pty ? "Pty" : "Tcp"; }
