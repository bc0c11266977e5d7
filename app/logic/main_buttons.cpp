/*
 * Lays out the activity buttons from the top; only a shown button moves the next top down by
 * kActivityButtonStep.
 */
#include "app/logic/main_buttons.h"

#include <algorithm>

std::vector<ActivityButtonPlace> ActivityButtonPlaces(const std::vector<bool>& wanted,
                                                      const std::vector<bool>& opens) {
    std::vector<ActivityButtonPlace> places(std::min(wanted.size(), opens.size()));
    int top = kFirstButtonTop;
    for (size_t i = 0; i < places.size(); ++i) {
        places[i] = {wanted[i] && opens[i], top};
        // With everything wanted and opens {true, false, true}, the tops are 12, 68 and 68.
        if (places[i].shown) top += kActivityButtonStep;
    }
    return places;
}
