#include "sim/archiver_announcer.h"

#include <algorithm>

namespace sim {

void ArchiverAnnouncer::Begin(std::chrono::milliseconds period, Clock::time_point now) {
    active_ = true;
    period_ = period;
    next_ = now;
}

bool ArchiverAnnouncer::TakeDue(Clock::time_point now) {
    if (!active_ || now < next_) return false;
    next_ = now + period_;
    return true;
}

std::chrono::milliseconds ArchiverAnnouncer::UntilDue(Clock::time_point now) const {
    // Rounded up, so that a wait of this length never wakes just before the call is due.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ - now);
    return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace sim
