#pragma once
// The archiver, once its line is up, calls the program with 0x80 again and again, a period
// of a little over 1.2 s apart, until the program answers with ArchiverReadyAnswer. It also
// falls silent once the program wakes it for an exchange itself, so that its calls never land
// in the middle of one.

#include <chrono>

namespace sim {

class ArchiverAnnouncer {
public:
    using Clock = std::chrono::steady_clock;

    // The first call goes out at once.
    void Begin(std::chrono::milliseconds period, Clock::time_point now);
    void Silence() { active_ = false; }
    bool Active() const { return active_; }
    // True when a call is due now; the next one is then scheduled a period later.
    bool TakeDue(Clock::time_point now);
    // Time left until the next call (0 when due); only meaningful while active.
    std::chrono::milliseconds UntilDue(Clock::time_point now) const;

private:
    bool active_ = false;
    std::chrono::milliseconds period_{0};
    Clock::time_point next_{};
};

}  // namespace sim
