#pragma once
// The program's shutdown while child windows are still open: each is asked in turn to stop its
// work and close. Their own questions have been answered before, so no window is kept any more;
// a window whose work does not end within the bound is closed by force once the workers have
// been stopped.

enum class ChildrenStep {
    AskNextToClose,  // ask the next open window to stop its work and close
    AllClosed,       // no window is left: the shutdown goes on
    CloseByForce,    // the bound has passed: the workers are stopped and the windows closed
};

ChildrenStep NextChildrenStep(bool windowsLeft, bool boundPassed);
