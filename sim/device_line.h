#pragma once
// The device's view of its line: bytes in and out, each logged with its direction, the
// device's own pacing (wire time per byte and a turnaround before it answers), and the cut
// that a fault may arm. Used on the simulator's thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/byte_log.h"
#include "sim/fd_stream.h"

namespace sim {

struct Pacing {
    int baud = 0;                              // 0: as fast as the line takes them
    std::chrono::milliseconds turnaround{0};  // before the first byte of an answer
};

class DeviceLine {
public:
    DeviceLine(FdStream& stream, ByteLog& log, const StopSignal& stop, Pacing pacing)
        : stream_(stream), log_(log), stop_(stop), pacing_(pacing) {}

    // The next byte, or nothing when none came within the limit or the line is gone.
    std::optional<uint8_t> ReadByte(std::chrono::milliseconds limit);
    // count bytes, each within the limit of the one before; false when the line fell short.
    bool ReadBytes(size_t count, std::chrono::milliseconds limit, std::vector<uint8_t>& bytes);
    // False when not every byte went out: the line was cut, failed or stopped.
    bool Write(const std::vector<uint8_t>& bytes);

    // After count more bytes sent, the line is cut: a socket is shut down, and the device sends
    // nothing more until the cut is lifted at the next exchange.
    void ArmCut(size_t count);
    void LiftCut();
    // Waits, unless the stop comes first; false when stopped.
    bool Pause(std::chrono::milliseconds time) const { return !stop_.WaitFor(time); }

    bool Gone() const { return gone_; }  // the peer closed, the line failed or the stop came

private:
    bool WritePaced(const std::vector<uint8_t>& bytes);
    bool Send(const uint8_t* bytes, size_t count);

    FdStream& stream_;
    ByteLog& log_;
    const StopSignal& stop_;
    Pacing pacing_;
    std::vector<uint8_t> pending_;
    size_t pendingAt_ = 0;
    bool answerDue_ = false;  // a byte came since the last answer: the turnaround applies
    std::optional<size_t> cutBudget_;
    bool cut_ = false;
    bool gone_ = false;
};

}  // namespace sim
