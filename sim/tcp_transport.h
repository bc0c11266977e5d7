#pragma once
// A loopback listener for the simulated device: it listens on 127.0.0.1 only, takes one
// connection at a time, and each accepted connection is a fresh line to the device.

#include <cstdint>
#include <string>

#include "sim/stop_signal.h"

namespace sim {

class TcpTransport {
public:
    TcpTransport() = default;
    ~TcpTransport();
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    // Port 0 takes a free port; Port() then tells which.
    bool Listen(uint16_t port, std::string& error);
    uint16_t Port() const { return port_; }
    // The next connection, or -1 when the stop came first or the listener failed. The caller
    // closes it.
    int Accept(const StopSignal& stop);

private:
    int listener_ = -1;
    uint16_t port_ = 0;
};

}  // namespace sim
