#pragma once
// The daily hours during which a device or a pool modem may be called, from the begin and end
// hour of its list entry: at most four half-open windows [start, end) of whole hours within
// one day, in ascending order and without overlap.

#include <array>

class HourWindows {
public:
    static constexpr int kMaxWindows = 4;

    // No window at all; Intersect fills it.
    HourWindows() = default;
    // An hour outside 0..24 gives the whole day; from < to gives [from, to); otherwise the span
    // runs through midnight and gives [0, to) and [from, 24), both counted even when empty.
    HourWindows(int fromHour, int toHour);

    bool Contains(int hour) const;
    // The hour itself when inside a window, else the start of the next window that day, else
    // the first window's start + 24 (that hour of the next day). Asked of a non-empty set only.
    int NextStart(int hour) const;
    // Makes this the overlap of a and b (at most four windows); true when it is not empty.
    bool Intersect(const HourWindows& a, const HourWindows& b);

    int count = 0;
    std::array<int, kMaxWindows> start{};
    std::array<int, kMaxWindows> end{};

private:
    void Append(int from, int to);
};
