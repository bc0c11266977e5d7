/*
 * Tells list picks from typed activations of the number box, and finds the operator a picked
 * number brings.
 */
#include "app/logic/dial_number_pick.h"

#include <utility>

// Reading clears the flag, so a second activation counts as a pick only after the list is shown
// again.
bool DialNumberPick::TakeActivation() { return std::exchange(listShown_, false); }

int OperatorIndexOfPick(const HistoryItems& items, int selected, const std::string& shown) {
    const bool picked = selected >= 0 && selected < static_cast<int>(items.size()) && items[selected].text == shown;
    return picked ? items[selected].operatorIndex : 0;
}
