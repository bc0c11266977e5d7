#pragma once
// The simulator's end of a line: the master side of a pseudo-terminal or an accepted loopback
// socket. Every wait also ends when the stop signal fires.

#include <cstddef>
#include <cstdint>

#include "sim/stop_signal.h"

namespace sim {

class FdStream {
public:
    // socket: a cut shuts the connection down; a pseudo-terminal has nothing to hang up.
    FdStream(int fd, bool socket, const StopSignal& stop) : fd_(fd), socket_(socket), stop_(stop) {}

    // Up to max bytes: the count read, 0 when nothing came within the time, -1 when the peer
    // closed, the line failed or the stop came. The wait also ends, with 0, as soon as input
    // waits on wakeFd (when it is not -1): a relay serves its other side at once.
    int Read(uint8_t* buffer, size_t max, int timeoutMs, int wakeFd = -1);
    // All bytes, or false when the line failed or the stop came first.
    bool Write(const uint8_t* bytes, size_t count);
    void Hangup();

private:
    int fd_;
    bool socket_;
    const StopSignal& stop_;
};

}  // namespace sim
