/*
 * Checks the shutdown rule for all four pairs of inputs. With no child window left the step is
 * AllClosed whatever the bound. Otherwise the next window is asked to close until the bound has
 * passed, and after that windows are closed by force.
 */
#include <gtest/gtest.h>

#include "app/logic/shutdown_steps.h"

namespace {

struct StepCase {
    bool windowsLeft, boundPassed;
    ChildrenStep expected;
};

TEST(ShutdownSteps, WindowsAreAskedUntilNoneIsLeftOrTheBoundHasPassed) {
    const StepCase cases[] = {
        {false, false, ChildrenStep::AllClosed},
        {false, true, ChildrenStep::AllClosed},  // the last window closed just at the bound
        {true, false, ChildrenStep::AskNextToClose},
        {true, true, ChildrenStep::CloseByForce},
    };
    // The two streamed flags name the failing row, because every row fails at the same line.
    for (const StepCase& c : cases)
        EXPECT_EQ(NextChildrenStep(c.windowsLeft, c.boundPassed), c.expected) << c.windowsLeft << c.boundPassed;
}

}  // namespace
