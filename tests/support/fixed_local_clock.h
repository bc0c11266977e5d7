#pragma once
// A local clock for tests: installed while the object lives, it shows the time it was last set
// to, so a test picks the hour that hour windows and the modem pool see.

#include <atomic>
#include <chrono>

#include "platform/local_clock.h"

class FixedLocalClock final : public platform::LocalClock {
public:
    explicit FixedLocalClock(platform::LocalTime time) : time_(time.time_since_epoch().count()) {
        platform::SetLocalClock(this);
    }
    ~FixedLocalClock() override { platform::SetLocalClock(nullptr); }
    FixedLocalClock(const FixedLocalClock&) = delete;
    FixedLocalClock& operator=(const FixedLocalClock&) = delete;

    platform::LocalTime Now() const override { return platform::LocalTime{std::chrono::seconds{time_.load()}}; }
    void Set(platform::LocalTime time) { time_.store(time.time_since_epoch().count()); }

private:
    std::atomic<std::chrono::seconds::rep> time_;
};

// A local time from its calendar fields, for tables of cases.
inline platform::LocalTime LocalTimeOf(int y, unsigned mo, unsigned d, int h, int mi = 0, int s = 0) {
    using namespace std::chrono;
    return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}
