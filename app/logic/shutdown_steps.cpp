/*
 * Picks the next shutdown step; an empty window list wins over a bound that has passed.
 */
#include "app/logic/shutdown_steps.h"

ChildrenStep NextChildrenStep(bool windowsLeft, bool boundPassed) {
    if (!windowsLeft) return ChildrenStep::AllClosed;
    if (boundPassed) return ChildrenStep::CloseByForce;
    return ChildrenStep::AskNextToClose;
}
