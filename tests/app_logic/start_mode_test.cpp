/*
 * Checks how a start mode character becomes a start plan, and how that plan becomes the first step
 * given which windows the program has. PlanForMode maps each mode to a window, a connect type and
 * whether to ask about the archiver, and FirstStep reads that plan. For reading at once the exit
 * code, the missing-address texts, the window titles and the dial number are checked on their own.
 */
#include "app/logic/start_mode.h"

#include <gtest/gtest.h>

// Lower-case 'i' and mode 0 open nothing while 'I' reads at once, so modes are case-sensitive.
// Only modes 4 and 9 ask about the archiver, and the dial-list modes carry connect type 0.
TEST(StartMode, EachModeOpensItsWindowOfItsKind) {
    const struct {
        char mode;
        StartWindow window;
        int connectType;
        bool askArchiver;
    } cases[] = {
        {'1', StartWindow::Read, 5, false},  {'6', StartWindow::Read, 5, false},
        {'2', StartWindow::Read, 1, false},  {'5', StartWindow::Read, 2, false},
        {'4', StartWindow::Read, 4, true},   {'9', StartWindow::Read, 4, true},
        {'3', StartWindow::DialList, 0, false}, {'8', StartWindow::DialList, 0, false},
        {'7', StartWindow::CommandLineReading, 1, false}, {'I', StartWindow::CommandLineReading, 2, false},
        {0, StartWindow::None, 0, false},    {'i', StartWindow::None, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const StartModePlan plan = PlanForMode(c.mode);
        EXPECT_EQ(plan.window, c.window);
        EXPECT_EQ(plan.connectType, c.connectType);
        EXPECT_EQ(plan.askArchiver, c.askArchiver);
    }
}

// Reading at once needs neither window, as 'I' with both absent shows. A mode whose window the
// program lacks becomes ReportUnavailable rather than Nothing.
TEST(StartMode, TheFirstStepOpensTheWindowOnlyWhenTheProgramHasIt) {
    const struct {
        char mode;
        bool readWindow, dialListWindow;
        StartStep step;
    } cases[] = {
        {0, true, true, StartStep::Nothing},          {'1', true, false, StartStep::OpenRead},
        {'4', true, true, StartStep::OpenRead},       {'5', false, true, StartStep::ReportUnavailable},
        {'3', true, true, StartStep::OpenDialList},   {'8', true, false, StartStep::ReportUnavailable},
        {'7', true, true, StartStep::ReadAtOnce},     {'I', false, false, StartStep::ReadAtOnce},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(FirstStep(PlanForMode(c.mode), c.readWindow, c.dialListWindow), c.step);
    }
}

// A non-zero modem code is kept whatever the outcome, and only a failed reading whose modem code
// is 0 becomes 3.
TEST(StartMode, AFailedReadingAtOnceEndsWith3UnlessTheModemGaveItsOwnCode) {
    EXPECT_EQ(ExitCodeAfterCommandLineReading(true, 0), 0);
    EXPECT_EQ(ExitCodeAfterCommandLineReading(false, 0), 3);
    EXPECT_EQ(ExitCodeAfterCommandLineReading(false, 2), 2);  // no answer
    EXPECT_EQ(ExitCodeAfterCommandLineReading(true, 1), 1);   // busy before a later good reading stays
}

TEST(StartMode, CommandLineReadingTextsAndAddress) {
    EXPECT_EQ(CommandLineMissingAddressText(true), "Командная строка не содержит номер телефона.");
    EXPECT_EQ(CommandLineMissingAddressText(false), "Командная строка не содержит адрес TCP/IP.");
    EXPECT_EQ(CommandLineWindowTitle(true), "Лорвеникс через модем");
    EXPECT_EQ(CommandLineWindowTitle(false), "Лорвеникс через TCP/IP");
    EXPECT_EQ(CommandLineDialNumber(true, "88005550000", "10001"), "88005550000");
    EXPECT_EQ(CommandLineDialNumber(false, "127.0.0.1", "502"), "127.0.0.1:502");
}
