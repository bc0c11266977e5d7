/*
 * Builds up to four daily call windows from a begin and an end hour. It tests an hour against
 * them, finds the hour when the next call may start, and intersects two sets of windows.
 */
#include "storage/hour_windows.h"

#include <algorithm>

namespace {

constexpr int kHoursPerDay = 24;

// 24 is accepted too, because an end hour may be 24.
bool IsHourOfDay(int hour) { return hour >= 0 && hour <= kHoursPerDay; }

}  // namespace

HourWindows::HourWindows(int fromHour, int toHour) {
    if (!IsHourOfDay(fromHour) || !IsHourOfDay(toHour)) {
        Append(0, kHoursPerDay);
    } else if (fromHour < toHour) {
        Append(fromHour, toHour);
    } else {
        // Through midnight, 22 and 6 give [0, 6) and [22, 24), while 5 and 5 give [0, 5) and [5,
        // 24), the whole day.
        Append(0, toHour);
        Append(fromHour, kHoursPerDay);
    }
}

void HourWindows::Append(int from, int to) {
    start[static_cast<size_t>(count)] = from;
    end[static_cast<size_t>(count)] = to;
    ++count;
}

bool HourWindows::Contains(int hour) const {
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        if (start[k] <= hour && hour < end[k]) return true;
    }
    return false;
}

int HourWindows::NextStart(int hour) const {
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        if (hour < start[k]) return start[k];
        if (hour < end[k]) return hour;
    }
    // Past every window, a set with only [8, 17) gives 32 for hour 18, which is hour 8 of the next
    // day.
    return start[0] + kHoursPerDay;
}

bool HourWindows::Intersect(const HourWindows& a, const HourWindows& b) {
    count = 0;
    for (size_t i = 0; i < static_cast<size_t>(a.count); ++i) {
        for (size_t j = 0; j < static_cast<size_t>(b.count); ++j) {
            const int from = std::max(a.start[i], b.start[j]);
            const int to = std::min(a.end[i], b.end[j]);
            if (from >= to) continue;
            Append(from, to);
            // Stops at four windows, the capacity of the arrays.
            if (count == kMaxWindows) return true;
        }
    }
    return count > 0;
}
