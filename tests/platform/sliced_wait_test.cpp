// The bounded wait in slices: never past a stop by more than one slice, never ended before its
// deadline, never held past it by slices that return at once, and no slice longer than asked.

#include "platform/sliced_wait.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::SlicedWaitEnd;
using platform::WaitInSlices;
using Clock = std::chrono::steady_clock;

// Sleeps each slice through and returns the lengths it was given.
std::vector<std::chrono::milliseconds> SleepThrough(Clock::time_point deadline, std::chrono::milliseconds slice) {
    // The stop check never fires, and each slice sleeps its full length and reports not done, so
    // only the deadline can end the wait.
    std::vector<std::chrono::milliseconds> lengths;
    const SlicedWaitEnd end = WaitInSlices(deadline, slice, [] { return false; }, [&](std::chrono::milliseconds length) {
        lengths.push_back(length);
        std::this_thread::sleep_for(length);
        return false;
    });
    EXPECT_EQ(end, SlicedWaitEnd::TimedOut);
    EXPECT_GE(Clock::now(), deadline) << "ended before its deadline";
    return lengths;
}

TEST(WaitInSlices, SleepingSlicesEndAtTheDeadlineNotBeforeAndNoneIsLongerThanTheSlice) {
    // 95 ms is not a multiple of 20 ms, so the wait can end at its deadline only if a slice is cut
    // to the time left.
    const auto lengths = SleepThrough(Clock::now() + 95ms, 20ms);
    ASSERT_FALSE(lengths.empty());
    for (const auto length : lengths) EXPECT_LE(length, 20ms);
}

TEST(WaitInSlices, NoSliceIsLongerThanTheTimeLeft) {
    // A 1000 ms slice asked against a 50 ms deadline must be cut to the 50 ms that remain.
    const auto lengths = SleepThrough(Clock::now() + 50ms, 1000ms);
    ASSERT_FALSE(lengths.empty());
    EXPECT_LE(lengths.front(), 50ms);
}

TEST(WaitInSlices, SlicesThatReturnAtOnceEndAtTheDeadline) {
    const auto deadline = Clock::now() + 50ms;
    int slices = 0;
    // These slices return at once without sleeping. The wait must keep calling them until the
    // deadline (more than one slice) and still end, well within 5 s.
    const SlicedWaitEnd end = WaitInSlices(deadline, 1000ms, [] { return false; }, [&](std::chrono::milliseconds) {
        ++slices;
        return false;
    });
    EXPECT_EQ(end, SlicedWaitEnd::TimedOut);
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_LT(Clock::now(), deadline + 5s);
    EXPECT_GT(slices, 1);
}

TEST(WaitInSlices, AStopIsSeenBeforeTheNextSlice) {
    bool stop = false;
    int slices = 0;
    // The third slice sets the stop. The stop is checked before each slice, so no fourth slice
    // runs.
    const SlicedWaitEnd end = WaitInSlices(Clock::now() + 60s, 20ms, [&] { return stop; }, [&](std::chrono::milliseconds) {
        stop = ++slices == 3;
        return false;
    });
    EXPECT_EQ(end, SlicedWaitEnd::Stopped);
    EXPECT_EQ(slices, 3);
}

TEST(WaitInSlices, AStopAlreadySetWaitsNoSlice) {
    int slices = 0;
    // A stop that is already set ends the wait before any slice runs.
    EXPECT_EQ(WaitInSlices(Clock::now() + 60s, 20ms, [] { return true; }, [&](std::chrono::milliseconds) {
                  ++slices;
                  return false;
              }),
              SlicedWaitEnd::Stopped);
    EXPECT_EQ(slices, 0);
}

TEST(WaitInSlices, ASliceThatSaysDoneEndsTheWait) {
    int slices = 0;
    // A slice that returns true ends the wait as Done, here on the second slice.
    EXPECT_EQ(WaitInSlices(Clock::now() + 60s, 20ms, [] { return false; }, [&](std::chrono::milliseconds) {
                  return ++slices == 2;
              }),
              SlicedWaitEnd::Done);
    EXPECT_EQ(slices, 2);
}

TEST(WaitInSlices, APassedDeadlineStillGivesOneLookOfNoLength) {
    std::vector<std::chrono::milliseconds> lengths;
    // A deadline 1 s in the past still gets exactly one slice, of 0 ms, before the wait times out.
    EXPECT_EQ(WaitInSlices(Clock::now() - 1s, 20ms, [] { return false; }, [&](std::chrono::milliseconds length) {
                  lengths.push_back(length);
                  return false;
              }),
              SlicedWaitEnd::TimedOut);
    EXPECT_EQ(lengths, std::vector<std::chrono::milliseconds>{0ms});
}

}  // namespace
