#pragma once
// Whether the number box's activation is a pick from its list. The box also reports an
// activation when typed text that matches one of its items is left, and only a number picked
// from the list brings the operator remembered with it: typing forgets that the list was open.

#include <string>

#include "app/logic/connection_history.h"

class DialNumberPick {
public:
    void ListShown() { listShown_ = true; }
    void Typed() { listShown_ = false; }
    // An activation of the box: whether it was a pick; each pick is taken once.
    bool TakeActivation();

private:
    bool listShown_ = false;
};

// The operator item a picked number brings: the one remembered with the item at `selected`, when
// the box shows that item's text; else the first item ("Не важно").
int OperatorIndexOfPick(const HistoryItems& items, int selected, const std::string& shown);
