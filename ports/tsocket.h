#pragma once
// The TCP line: a Port over a client connection to "a.b.c.d[:port]" (port 10001 when none is
// given), for meters behind a network gateway or a serial-to-Ethernet converter and for pool
// modems behind such a converter.
//
// A silent connection ends a read after (time-out / 1000 + 1) one-second waits, or one wait of
// a time-out under a second (read_waits.h). Every wait is
// cut into short slices, so Stop ends a connect, read or write at once. A peer that closes
// the connection is a line error (kPeerClosedError), not a time-out.

#include <cerrno>
#include <string>

#include "platform/tcp_connection.h"
#include "ports/port.h"

class TSocket : public Port {
public:
    static constexpr int kLongTimeoutMs = 50000;
    static constexpr int kShortTimeoutMs = 2000;
    static constexpr int kDefaultPort = 10001;
    // A connect that long is given up, about what a blocking connect takes on the desktop
    // systems the line was first used from.
    static constexpr int kConnectTimeoutMs = 20000;
    // How long the socket may refuse data before a write gives up; lastError is then this.
    static constexpr int kWriteTimeoutMs = 5000;
    static constexpr int kWriteTimedOutError = -1;
    // lastError after the peer closed the connection.
    static constexpr int kPeerClosedError = ECONNRESET;
    // A purge drops input for at most this long, so a peer that never pauses cannot hold it.
    static constexpr int kPurgeLimitMs = 1000;

    TSocket() = default;
    ~TSocket() override { Close(); }

    bool Open(const std::string& connect) override;
    void Close() override;
    void Purge() override;
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override;
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override;
    // Reads before any of these use the long time-out: the gateway handshake reads before the
    // data link sets one.
    void SetLongTimeout() override { timeoutMs = kLongTimeoutMs; }
    void SetShortTimeout() override { timeoutMs = kShortTimeoutMs; }
    void SetTimeout(int ms) override { timeoutMs = ms; }

    struct Endpoint {
        std::string address;
        int port = 0;  // 0 when the port text is not a number from 1 to 65535
    };
    // Address: everything before the first ":"; port: everything after it, 10001 without ":".
    static Endpoint SplitConnectString(const std::string& connect);

    int timeoutMs = kLongTimeoutMs;

private:
    platform::TcpConnection connection_;
};
