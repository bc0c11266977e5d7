// Hour windows as tables: how a begin and an end hour become windows, which hours they hold,
// where the next window starts and where two sets overlap.

#include "storage/hour_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Windows = std::vector<std::pair<int, int>>;

Windows WindowsOf(const HourWindows& hours) {
    Windows windows;
    for (int k = 0; k < hours.count; ++k) windows.emplace_back(hours.start[size_t(k)], hours.end[size_t(k)]);
    return windows;
}

std::vector<int> HoursInside(const HourWindows& hours) {
    std::vector<int> inside;
    for (int hour = -1; hour <= 25; ++hour) {
        if (hours.Contains(hour)) inside.push_back(hour);
    }
    return inside;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> hours;
    for (int hour = from; hour < to; ++hour) hours.push_back(hour);
    return hours;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(HourWindows, ABeginAndAnEndHourBecomeWindowsAndHoldTheirHours) {
    struct Case {
        int from, to;
        Windows windows;
        std::vector<int> inside;
    };
    const Case cases[] = {
        {0, 24, {{0, 24}}, Range(0, 24)},
        {8, 17, {{8, 17}}, Range(8, 17)},
        {23, 24, {{23, 24}}, {23}},
        {0, 1, {{0, 1}}, {0}},
        // Through midnight: an end not above the begin.
        {22, 6, {{0, 6}, {22, 24}}, Join(Range(0, 6), Range(22, 24))},
        {0, 0, {{0, 0}, {0, 24}}, Range(0, 24)},
        {10, 10, {{0, 10}, {10, 24}}, Range(0, 24)},
        {24, 24, {{0, 24}, {24, 24}}, Range(0, 24)},
        {24, 0, {{0, 0}, {24, 24}}, {}},
        {5, 0, {{0, 0}, {5, 24}}, Range(5, 24)},
        // An hour outside 0..24 means the whole day.
        {-1, 5, {{0, 24}}, Range(0, 24)},
        {5, 25, {{0, 24}}, Range(0, 24)},
        {30, -7, {{0, 24}}, Range(0, 24)},
    };
    for (const Case& c : cases) {
        const HourWindows hours(c.from, c.to);
        const std::string label = std::to_string(c.from) + ".." + std::to_string(c.to);
        EXPECT_EQ(WindowsOf(hours), c.windows) << label;
        EXPECT_EQ(HoursInside(hours), c.inside) << label;
    }
}

TEST(HourWindows, NextStartIsTheHourItselfTheNextWindowOrTheFirstOneTomorrow) {
    struct Case {
        int from, to, hour, next;
    };
    const Case cases[] = {
        {22, 6, 10, 22}, {22, 6, 23, 23}, {22, 6, 6, 22}, {22, 6, 5, 5},  {22, 6, 0, 0},
        {8, 17, 18, 32}, {8, 17, 7, 8},   {8, 17, 8, 8},  {8, 17, 16, 16}, {8, 17, 17, 32},
        {0, 24, 0, 0},   {0, 24, 23, 23}, {0, 24, 24, 24},
        // An empty first window still counts: tomorrow starts at its start.
        {5, 0, 2, 5},    {5, 0, 24, 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HourWindows(c.from, c.to).NextStart(c.hour), c.next)
            << c.from << ".." << c.to << " at " << c.hour;
    }
}

TEST(HourWindows, IntersectKeepsTheOverlapInOrder) {
    struct Case {
        HourWindows a, b;
        bool any;
        Windows windows;
    };
    const Case cases[] = {
        {{22, 20}, {10, 5}, true, {{0, 5}, {10, 20}, {22, 24}}},
        {{8, 17}, {20, 6}, false, {}},
        {{8, 17}, {0, 24}, true, {{8, 17}}},
        {{8, 17}, {12, 20}, true, {{12, 17}}},
        {{22, 6}, {23, 2}, true, {{0, 2}, {23, 24}}},
        {{24, 0}, {0, 24}, false, {}},
        // Windows that only touch do not overlap.
        {{8, 12}, {12, 16}, false, {}},
    };
    for (const Case& c : cases) {
        HourWindows overlap(3, 4);  // what it held before is replaced
        EXPECT_EQ(overlap.Intersect(c.a, c.b), c.any);
        EXPECT_EQ(WindowsOf(overlap), c.windows);
        // The overlap holds exactly the hours both hold.
        for (int hour = 0; hour < 24; ++hour) {
            EXPECT_EQ(overlap.Contains(hour), c.a.Contains(hour) && c.b.Contains(hour)) << hour;
        }
    }
}

TEST(HourWindows, IntersectStopsAtFourWindows) {
    // Sets built by hand can overlap in more pieces than four; the overlap keeps the first four
    // found, and never writes past its room.
    HourWindows wide;
    wide.count = 4;
    wide.start = {0, 6, 12, 18};
    wide.end = {24, 24, 24, 24};
    HourWindows pieces;
    pieces.count = 4;
    pieces.start = {0, 2, 8, 10};
    pieces.end = {2, 4, 10, 12};
    HourWindows overlap;
    EXPECT_TRUE(overlap.Intersect(wide, pieces));
    EXPECT_EQ(WindowsOf(overlap), (Windows{{0, 2}, {2, 4}, {8, 10}, {10, 12}}));
}

}  // namespace
