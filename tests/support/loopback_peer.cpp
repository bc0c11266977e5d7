#include "support/loopback_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Port 0 makes bind take any free port, and BoundPort reads back which one it was.
sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Returns the port the kernel picked for a socket bound to port 0, in host byte order.
uint16_t BoundPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// True only when poll reports the event within the limit; a timeout (0) and an error (-1) both
// count as false.
bool WaitFor(int fd, short events, std::chrono::milliseconds limit) {
    pollfd entry{fd, events, 0};
    return poll(&entry, 1, static_cast<int>(limit.count())) > 0;
}

}  // namespace

// Closes the socket held so far, then takes the other's and sets the other to -1, so only one
// destructor closes the descriptor. Assigning an object to itself changes nothing.
LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// Loops because send may take fewer bytes than asked. MSG_NOSIGNAL turns a send to a closed peer
// into an error return instead of SIGPIPE. A failed ASSERT returns from this method only, not from
// the calling test.
void LoopbackPeer::Send(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(IsOpen());
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t result = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(result, 0) << "send to the line failed, errno " << errno;
        sent += static_cast<size_t>(result);
    }
}

// The time left is recomputed on each turn, so several partial reads share one limit. A recv of 0
// (the peer closed) or an error ends the loop with what came so far. Each recv asks only for what
// is still missing, so extra bytes stay queued for the next call.
std::vector<uint8_t> LoopbackPeer::Receive(size_t count, std::chrono::milliseconds limit) {
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsOpen() && bytes.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFor(fd_, POLLIN, left)) break;
        uint8_t chunk[4096];
        const ssize_t got = recv(fd_, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

// Sets the descriptor to -1 after closing, so later calls, the destructor and move assignment
// close nothing more.
void LoopbackPeer::Close() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
}

// If bind or listen fails, fd_ keeps the created socket and the destructor closes it, while port_
// stays 0.
LoopbackListener::LoopbackListener(int backlog) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(0);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, backlog) != 0) {
        ADD_FAILURE() << "no loopback listener, errno " << errno;
        return;
    }
    port_ = BoundPort(fd_);
}

// Closes the connections FillBacklog left pending, then the listening socket.
LoopbackListener::~LoopbackListener() {
    for (int fd : queued_) close(fd);
    if (fd_ >= 0) close(fd_);
}

std::string LoopbackListener::ConnectString() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// A readable listening socket means a connection is waiting, so accept4 runs only then and does
// not block past the limit. On a timeout, or when accept4 fails, the peer holds -1.
LoopbackPeer LoopbackListener::Accept(std::chrono::milliseconds limit) {
    if (!WaitFor(fd_, POLLIN, limit)) return LoopbackPeer();
    return LoopbackPeer(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

// Each socket is non-blocking, so connect returns at once and POLLOUT later shows that the
// handshake finished. Once the queue is full the request gets no answer, the 200 ms poll times
// out, and the method returns with that socket still pending. All sockets stay in queued_, so the
// queue stays full until the listener goes. If 64 connections all finish without a stall, the test
// fails.
void LoopbackListener::FillBacklog() {
    constexpr int kMostQueued = 64;
    const sockaddr_in address = LoopbackAddress(port_);
    while (static_cast<int>(queued_.size()) < kMostQueued) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        queued_.push_back(fd);
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        // A connect the kernel no longer answers is the sign that the queue is full.
        if (!WaitFor(fd, POLLOUT, std::chrono::milliseconds(200))) return;
    }
    ADD_FAILURE() << "the accept queue of the loopback listener never filled";
}

// Set up like the listener but without listen(); on failure the port stays 0.
RefusingLoopbackPort::RefusingLoopbackPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(0);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "no loopback port, errno " << errno;
        return;
    }
    port_ = BoundPort(fd_);
}

RefusingLoopbackPort::~RefusingLoopbackPort() {
    if (fd_ >= 0) close(fd_);
}

std::string RefusingLoopbackPort::ConnectString() const {
    return "127.0.0.1:" + std::to_string(port_);
}
