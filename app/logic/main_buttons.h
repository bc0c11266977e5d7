#pragma once
// The main window's column of activity buttons: a button is shown when its setting asks for it
// and the window it opens is part of the program, and the shown ones stand one under another
// from the top of the column without gaps.

#include <vector>

constexpr int kFirstButtonTop = 12;
constexpr int kActivityButtonStep = 56;

struct ActivityButtonPlace {
    bool shown = false;
    int top = 0;  // a hidden button stands where the next shown one will
};

// One place per button, in column order; wanted[i] is the button's setting and opens[i] whether
// its window is part of the program.
std::vector<ActivityButtonPlace> ActivityButtonPlaces(const std::vector<bool>& wanted,
                                                      const std::vector<bool>& opens);
