#pragma once
// A bounded wait cut into short slices, so that a stop asked for from another thread is seen
// within one slice: the serial device, the TCP connection, the gateway's and the read job's
// pauses all wait so.

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

enum class SlicedWaitEnd {
    Done,      // a slice said the wait is over
    Stopped,   // the stop was seen before a slice
    TimedOut,  // the deadline passed
};

// Until `deadline`: asks `stopped()` before each slice, then calls `waitSlice(length)`, which
// waits at most `length` and returns true when what it waits for came or failed. `length` is
// the time left, rounded up to whole milliseconds so that no wait ends before its deadline, and
// at most `slice`. The deadline is looked at after every slice, also one that returned early,
// so a slice that keeps returning at once cannot hold the caller past its time.
template <class Stopped, class WaitSlice>
SlicedWaitEnd WaitInSlices(std::chrono::steady_clock::time_point deadline,
                           std::chrono::milliseconds slice, Stopped&& stopped,
                           WaitSlice&& waitSlice) {
    const auto left = [deadline] {
        const auto time = deadline - std::chrono::steady_clock::now();
        return std::max(std::chrono::ceil<std::chrono::milliseconds>(time), std::chrono::milliseconds::zero());
    };
    for (;;) {
        if (stopped()) return SlicedWaitEnd::Stopped;
        if (waitSlice(std::min(left(), slice))) return SlicedWaitEnd::Done;
        if (left() == std::chrono::milliseconds::zero()) return SlicedWaitEnd::TimedOut;
    }
}

// A pause of `pause` that a stop ends early, seen within one slice.
template <class Stopped>
void PauseUnlessStopped(std::chrono::milliseconds pause, std::chrono::milliseconds slice, Stopped&& stopped) {
    WaitInSlices(std::chrono::steady_clock::now() + pause, slice, stopped, [](std::chrono::milliseconds length) {
        std::this_thread::sleep_for(length);
        return false;
    });
}

}  // namespace platform
