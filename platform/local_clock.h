#pragma once
// Local wall time, the stand-in for the system's local date and time. It is held as whole
// seconds of the local calendar (no time zone, no fraction of a day), so the hour of a time
// and every sum of whole hours and days come out exact: a day fraction in floating point can
// land just below a whole hour and give the hour before it.
//
// The clock the whole process reads can be replaced, so that a test chooses the hour.

#include <chrono>

namespace platform {

using LocalTime = std::chrono::local_seconds;

class LocalClock {
public:
    virtual ~LocalClock() = default;
    // Safe to call from any thread.
    virtual LocalTime Now() const = 0;
};

// Installs the clock the whole process reads; nullptr restores the system's local time.
void SetLocalClock(const LocalClock* clock);

// The installed clock's current local time.
LocalTime LocalNow();

}  // namespace platform
