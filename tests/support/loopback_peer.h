#pragma once
// The far end of a TCP line in tests, on 127.0.0.1 only: a listener, the accepted connection
// (bounded sends and receives), and ways to make a connect fail or hang without leaving the
// loopback network.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class LoopbackPeer {
public:
    explicit LoopbackPeer(int fd = -1) : fd_(fd) {}
    ~LoopbackPeer() { Close(); }
    LoopbackPeer(LoopbackPeer&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Send(const std::vector<uint8_t>& bytes);
    // Reads until count bytes came, the peer closed, or the time is up; returns what came.
    std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds limit);
    void Close();

private:
    int fd_;
};

class LoopbackListener {
public:
    // backlog 0 lets the accept queue fill with a single connection (see FillBacklog).
    explicit LoopbackListener(int backlog = 16);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t Port() const { return port_; }
    std::string ConnectString() const;  // "127.0.0.1:<port>"
    // The next connection, or a closed peer when none came within the time.
    LoopbackPeer Accept(std::chrono::milliseconds limit);
    // Connects and never accepts until the accept queue is full; the kernel then drops every
    // further connection request, so a connect to this listener hangs until given up.
    void FillBacklog();

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::vector<int> queued_;
};

// A loopback port that is bound but never listens, held for the object's life so that no
// other test can take it: a connect to it is refused.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    uint16_t Port() const { return port_; }
    std::string ConnectString() const;  // "127.0.0.1:<port>"

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
