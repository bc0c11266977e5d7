#include "app/logic/shutdown_steps.h"

ChildrenStep NextChildrenStep(bool windowsLeft, bool keptByPerson, bool boundPassed) {
    if (!windowsLeft) return ChildrenStep::AllClosed;
    // What the person chose to keep is never closed by force, however long the answer took.
    if (keptByPerson) return ChildrenStep::GiveUp;
    if (boundPassed) return ChildrenStep::CloseByForce;
    return ChildrenStep::AskNextToClose;
}
