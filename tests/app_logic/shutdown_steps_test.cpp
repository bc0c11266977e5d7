#include <gtest/gtest.h>

#include "app/logic/shutdown_steps.h"

namespace {

struct StepCase {
    bool windowsLeft, keptByPerson, boundPassed;
    ChildrenStep expected;
};

TEST(ShutdownSteps, APersonsRefusalEndsTheShutdownBeforeTheBoundClosesAnything) {
    const StepCase cases[] = {
        {false, false, false, ChildrenStep::AllClosed},
        {false, true, true, ChildrenStep::AllClosed},  // the kept window closed after all
        {true, false, false, ChildrenStep::AskNextToClose},
        {true, false, true, ChildrenStep::CloseByForce},
        {true, true, false, ChildrenStep::GiveUp},
        {true, true, true, ChildrenStep::GiveUp},  // an answer that took past the bound still counts
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(NextChildrenStep(c.windowsLeft, c.keptByPerson, c.boundPassed), c.expected)
            << c.windowsLeft << c.keptByPerson << c.boundPassed;
}

}  // namespace
