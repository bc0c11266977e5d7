#pragma once
// Tells every wait of the simulator's thread to end at once. It is a pipe, so that a poll on
// the line can wait for the line and for the stop together.

#include <chrono>

namespace sim {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Trigger();
    void Reset();
    bool Triggered() const;
    // Sleeps for the time unless the stop comes first; true when stopped.
    bool WaitFor(std::chrono::milliseconds time) const;
    int Fd() const { return pipe_[0]; }

private:
    int pipe_[2] = {-1, -1};
};

}  // namespace sim
