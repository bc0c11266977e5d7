/*
 * Wraps one non-blocking IPv4 TCP socket held in fd_, which is -1 whenever no socket is open.
 * Connect closes any earlier socket and starts a non-blocking connect. If the connect is still in
 * progress, it waits in WaitFor for the socket to become writable, then reads the outcome from
 * SO_ERROR. All readiness waits go through WaitFor, which polls in slices of at most kStopSlice,
 * so a set stop flag ends a wait within about 20 ms. Send and Receive never block and retry only
 * on EINTR.
 */
#include "platform/tcp_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/sliced_wait.h"

namespace platform {
namespace {

// The longest single poll: a stop request is seen within this time.
constexpr std::chrono::milliseconds kStopSlice{20};

}  // namespace

std::optional<uint32_t> TcpConnection::ParseIPv4(const std::string& text) {
    in_addr address{};
    // inet_pton gives 1 only for a valid dotted address; both 0 and -1 give nothing.
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    // s_addr is already in network byte order, as Connect expects it.
    return address.s_addr;
}

int TcpConnection::Connect(uint32_t address, uint16_t port, std::chrono::milliseconds limit,
                           const std::atomic<bool>& stop) {
    // Any earlier socket is dropped first, so a second Connect starts on a fresh socket.
    Close();
    // This is checked before a socket exists, so a stop that is already set costs no socket.
    if (stop.load()) return ECANCELED;
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;

    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    int error = 0;
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        error = errno;
        // Any other connect error is kept as it is and closes the socket below.
        if (error == EINPROGRESS) {
            switch (WaitFor(POLLOUT, limit, stop, error)) {
                case Wait::Ready: {
                    socklen_t length = sizeof error;
                    // On readiness the connect's own result is in SO_ERROR: 0 for success, or a
                    // code such as ECONNREFUSED.
                    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
                    break;
                }
                case Wait::TimedOut: error = ETIMEDOUT; break;
                case Wait::Stopped: error = ECANCELED; break;
                // WaitFor has already put its code into error.
                case Wait::Failed: break;
            }
        }
    }
    // Every failure leaves the object closed, so IsOpen is false after a non-zero return.
    if (error != 0) Close();
    return error;
}

void TcpConnection::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

TcpConnection::Wait TcpConnection::WaitReadable(std::chrono::milliseconds limit,
                                                const std::atomic<bool>& stop, int& error) {
    return WaitFor(POLLIN, limit, stop, error);
}

TcpConnection::Wait TcpConnection::WaitWritable(std::chrono::milliseconds limit,
                                                const std::atomic<bool>& stop, int& error) {
    return WaitFor(POLLOUT, limit, stop, error);
}

TcpConnection::Wait TcpConnection::WaitFor(short events, std::chrono::milliseconds limit,
                                           const std::atomic<bool>& stop, int& error) {
    if (fd_ < 0) {
        error = EBADF;
        return Wait::Failed;
    }
    Wait outcome = Wait::Ready;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto end = WaitInSlices(deadline, kStopSlice, [&stop] { return stop.load(); },
                                  [&](std::chrono::milliseconds slice) {
        pollfd entry{fd_, events, 0};
        const int result = poll(&entry, 1, static_cast<int>(slice.count()));
        if (result < 0) {
            // An interrupted poll is treated like a slice that ran out.
            if (errno == EINTR) return false;
            error = errno;
            outcome = Wait::Failed;
            return true;
        }
        if (result == 0) return false;
        // POLLNVAL means fd_ is no open descriptor; the outcome is Failed with EBADF.
        if (entry.revents & POLLNVAL) {
            error = EBADF;
            outcome = Wait::Failed;
        }
        // An error or a hang-up also counts as ready: the send or receive that follows reports
        // it with its own code.
        return true;
    });
    switch (end) {
        case SlicedWaitEnd::Done: return outcome;
        case SlicedWaitEnd::Stopped: return Wait::Stopped;
        // A timeout falls through to the return below.
        case SlicedWaitEnd::TimedOut: break;
    }
    return Wait::TimedOut;
}

bool TcpConnection::InputWaiting() {
    if (fd_ < 0) return false;
    pollfd entry{fd_, POLLIN, 0};
    // 100'000 nanoseconds is 100 microseconds.
    const timespec limit{0, 100'000};
    // A ppoll error (-1) counts as no input waiting.
    return ppoll(&entry, 1, &limit, nullptr) > 0;
}

long TcpConnection::Send(const uint8_t* buffer, size_t count, int& error) {
    for (;;) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
        const ssize_t sent = send(fd_, buffer, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return static_cast<long>(sent);
        if (errno == EINTR) continue;
        error = errno;
        return -1;
    }
}

long TcpConnection::Receive(uint8_t* buffer, size_t count, int& error) {
    for (;;) {
        const ssize_t received = recv(fd_, buffer, count, MSG_DONTWAIT);
        // 0 means the peer closed the connection.
        if (received >= 0) return static_cast<long>(received);
        if (errno == EINTR) continue;
        error = errno;
        return -1;
    }
}

}  // namespace platform
