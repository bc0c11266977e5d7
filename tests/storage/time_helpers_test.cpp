// The time helpers read the process-wide local clock: a fixed clock chooses the hour.

#include "storage/time_helpers.h"

#include <gtest/gtest.h>

#include "support/fixed_local_clock.h"

namespace {

using namespace std::chrono;

TEST(TimeHelpers, TheHourOfATimeIsItsWholeHourOfTheDay) {
    struct Case {
        platform::LocalTime time;
        int hour;
    };
    const Case cases[] = {
        {LocalTimeOf(2024, 6, 30, 23, 59, 59), 23},
        {LocalTimeOf(2024, 6, 30, 12), 12},
        {LocalTimeOf(2024, 6, 30, 11, 59, 59), 11},
        {LocalTimeOf(2024, 7, 1, 0), 0},
        // Hours whose share of a day has no exact binary fraction still come out whole.
        {LocalTimeOf(2024, 3, 1, 7), 7},
        {LocalTimeOf(2024, 3, 1, 17), 17},
        {LocalTimeOf(2024, 3, 1, 19), 19},
        // Before 1970 the day still starts at midnight.
        {LocalTimeOf(1899, 12, 30, 6, 30), 6},
    };
    for (const Case& c : cases) EXPECT_EQ(HourOfDateTime(c.time), c.hour) << c.time.time_since_epoch().count();

    // Every hour of a day, reached by adding whole hours to midnight.
    const platform::LocalTime midnight = LocalTimeOf(2024, 10, 27, 0);
    for (int hour = 0; hour < 48; ++hour) EXPECT_EQ(HourOfDateTime(midnight + hours{hour}), hour % 24) << hour;
}

TEST(TimeHelpers, NowAndTheCurrentHourComeFromTheInstalledClock) {
    FixedLocalClock clock(LocalTimeOf(2024, 1, 15, 22, 30));
    EXPECT_EQ(NowDateTime(), LocalTimeOf(2024, 1, 15, 22, 30));
    EXPECT_EQ(CurrentHour(), 22);
    clock.Set(LocalTimeOf(2024, 1, 16, 5, 59, 59));
    EXPECT_EQ(CurrentHour(), 5);
}

}  // namespace
