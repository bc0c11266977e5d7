/*
 * Runs the TCP line over a platform TCP connection, passing the stop flag into every connect and
 * wait so that Stop cuts them short. Open splits the connect string, parses an IPv4 address and
 * connects; a failure leaves the line closed in state kPortOpenFailed. Read and Write each loop a
 * wait for readiness, then a receive or send, until the count is met. lastError goes back to 0
 * after bytes move and holds the error otherwise. Purge drains waiting input in chunks within a
 * time limit.
 */
#include "ports/tsocket.h"

#include <charconv>
#include <chrono>

#include "ports/read_waits.h"

namespace {

using std::chrono::milliseconds;

constexpr unsigned kPurgeChunk = 2000;

bool IsTransient(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

TSocket::Endpoint TSocket::SplitConnectString(const std::string& connect) {
    const size_t colon = connect.find(':');
    if (colon == std::string::npos) return {connect, kDefaultPort};
    const std::string portText = connect.substr(colon + 1);
    int port = 0;
    const char* end = portText.data() + portText.size();
    const auto [last, error] = std::from_chars(portText.data(), end, port);
    if (error != std::errc() || last != end || port < 1 || port > 65535) port = 0;
    return {connect.substr(0, colon), port};
}

bool TSocket::Open(const std::string& connect) {
    // Reopening a line first drops any connection it still holds.
    Close();
    const Endpoint endpoint = SplitConnectString(connect);
    const auto address = platform::TcpConnection::ParseIPv4(endpoint.address);
    int error = EADDRNOTAVAIL;  // what a connect to no address or to port 0 reports
    if (address && endpoint.port != 0) {
        error = connection_.Connect(*address, static_cast<uint16_t>(endpoint.port),
                                    milliseconds(kConnectTimeoutMs), stopped);
    }
    if (error != 0) {
        lastError = error;
        // The state is set after Close, since Close would otherwise leave kPortClosed behind on a
        // connection that had opened.
        Close();
        state.store(kPortOpenFailed);
        return false;
    }
    lastError = 0;
    state.store(kPortConnected);
    return true;
}

void TSocket::Close() {
    if (!connection_.IsOpen()) return;
    connection_.Close();
    state.store(kPortClosed);
}

void TSocket::Read(uint8_t* buffer, unsigned count, unsigned& got) {
    got = 0;
    if (!connection_.IsOpen() || IsStopped()) return;
    const ReadWaits waits = TcpReadWaits(timeoutMs);
    // The first wait is not spare, and the spares count over the whole read, not per byte: 5000 ms
    // gives 6 waits and 5 spares, so up to six silent seconds; 500 ms gives one 500 ms wait and no
    // spare.
    int spare = waits.count - 1;
    while (got < count) {
        int error = 0;
        switch (connection_.WaitReadable(waits.each, stopped, error)) {
            case platform::TcpConnection::Wait::TimedOut:
            case platform::TcpConnection::Wait::Stopped:
                if (IsStopped() || spare <= 0) return;
                --spare;
                continue;
            case platform::TcpConnection::Wait::Failed:
                lastError = error;
                return;
            case platform::TcpConnection::Wait::Ready:
                break;
        }
        const long received = connection_.Receive(buffer + got, count - got, error);
        if (received < 0) {
            // A transient receive error tries again without spending a spare wait.
            if (IsTransient(error)) continue;
            lastError = error;
            return;
        }
        if (received == 0) {
            // The peer is gone: no later wait can bring a byte, and the caller must know that
            // it was not a mere time-out.
            lastError = kPeerClosedError;
            return;
        }
        got += static_cast<unsigned>(received);
        lastError = 0;
        ResetIdle();
        if (IsStopped()) return;
    }
}

void TSocket::Write(const uint8_t* buffer, unsigned count, unsigned& put) {
    put = 0;
    if (!connection_.IsOpen() || IsStopped()) return;
    while (put < count) {
        int error = 0;
        switch (connection_.WaitWritable(milliseconds(kWriteTimeoutMs), stopped, error)) {
            case platform::TcpConnection::Wait::TimedOut:
                // Unlike a read, a write gets no spare waits: one wait of kWriteTimeoutMs with no
                // room in the socket ends it.
                lastError = kWriteTimedOutError;
                return;
            case platform::TcpConnection::Wait::Stopped:
                return;
            case platform::TcpConnection::Wait::Failed:
                lastError = error;
                return;
            case platform::TcpConnection::Wait::Ready:
                break;
        }
        const long sent = connection_.Send(buffer + put, count - put, error);
        if (sent < 0) {
            if (IsTransient(error)) continue;
            lastError = error;
            return;
        }
        put += static_cast<unsigned>(sent);
        lastError = 0;
        if (IsStopped()) return;
    }
}

void TSocket::Purge() {
    if (!connection_.IsOpen()) return;
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(kPurgeLimitMs);
    uint8_t scrap[kPurgeChunk];
    while (!IsStopped() && std::chrono::steady_clock::now() < deadline &&
           connection_.InputWaiting()) {
        int error = 0;
        // A receive of 0 bytes (peer gone) or a non-transient error ends the purge; a transient
        // error goes back to checking for waiting input.
        if (connection_.Receive(scrap, sizeof scrap, error) <= 0 && !IsTransient(error)) return;
    }
}
