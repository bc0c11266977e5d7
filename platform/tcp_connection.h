#pragma once
// A TCP client connection on POSIX sockets: the connect, the readiness waits, sending and
// receiving that the TCP line is built on. Every wait is bounded and also ends when the
// caller's stop flag is set, so another thread can end a blocked operation at once. The
// socket is non-blocking from the connect on; sends never raise SIGPIPE, a closed peer shows
// as an error code instead.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class TcpConnection {
public:
    enum class Wait { Ready, TimedOut, Stopped, Failed };

    TcpConnection() = default;
    ~TcpConnection() { Close(); }
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // A dotted IPv4 address ("127.0.0.1") in network byte order; nothing for anything else.
    // No name lookup is ever made.
    static std::optional<uint32_t> ParseIPv4(const std::string& text);

    // Connects to address:port (address in network byte order). Returns 0 on success, else the
    // error code: the socket's own, ETIMEDOUT when `limit` passed, ECANCELED when `stop` was set.
    int Connect(uint32_t address, uint16_t port, std::chrono::milliseconds limit,
                const std::atomic<bool>& stop);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Waits until input (or the peer's close) is waiting, or the socket can take data. On
    // Failed, `error` holds the code.
    Wait WaitReadable(std::chrono::milliseconds limit, const std::atomic<bool>& stop, int& error);
    Wait WaitWritable(std::chrono::milliseconds limit, const std::atomic<bool>& stop, int& error);
    // True when input is waiting right now (a readiness test of about 100 microseconds).
    bool InputWaiting();

    // Both return the number of bytes moved (0 from Receive: the peer closed the connection)
    // or -1 with `error` set; EAGAIN means nothing could be moved just now.
    long Send(const uint8_t* buffer, size_t count, int& error);
    long Receive(uint8_t* buffer, size_t count, int& error);

private:
    Wait WaitFor(short events, std::chrono::milliseconds limit, const std::atomic<bool>& stop,
                 int& error);

    int fd_ = -1;
};

}  // namespace platform
