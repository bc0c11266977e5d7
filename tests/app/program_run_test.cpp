/*
 * Tests RunProgram, which runs the program for a command line and returns its exit code. An
 * invalid or incomplete command line ends with code 3 after one message box. An automatic mode
 * opens its single window through the given makers and then ends. Without an automatic mode the
 * program runs until the main window is closed. The fixture gives every run a fresh temporary
 * folder, a RecordingUiBridge that records and answers boxes, WindowRequests whose makers note
 * each window they are asked for, and a ShowWatcher. Tests that loop over cases call
 * InitMainGlobals again for each case, because a run leaves the globals changed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/program_run.h"
#include "platform/worker_register.h"
#include "platform/worker_thread.h"
#include "ports/port_manager.h"
#include "fake_windows.h"
#include "support/recording_ui_bridge.h"

namespace {

// Notes whether the main window was ever shown while the program ran.
class ShowWatcher final : public QObject {
public:
    // Filtering on the application object lets this watcher see the events of every object; the
    // destructor removes the filter again.
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    bool mainWindowShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only a Show event aimed at a TfrmMain counts; events for any other window are ignored.
        if (event->type() == QEvent::Show && qobject_cast<TfrmMain*>(watched)) mainWindowShown = true;
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

// Works until it is told to terminate, then ends.
class BusyWorker final : public platform::WorkerThread {
protected:
    // Terminated() is checked every millisecond, so the worker ends about a millisecond after it
    // is told to terminate.
    void Execute() override {
        while (!Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
    }
    int Run(const std::string& commandLine, ChildWindowMakers makers) {
        // The program folder is passed with a trailing slash, in the same form the main-window
        // tests use.
        return RunProgram(commandLine, folder.path() + "/", std::move(makers));
    }

    QTemporaryDir folder;
    RecordingUiBridge bridge;
    WindowRequests windows;
    ShowWatcher watcher;
};

TEST_F(ProgramRunTest, AnInvalidCommandLineEndsWithCodeThreeAndNeverShowsTheMainWindow) {
    EXPECT_EQ(Run("/1 /0", windows.Makers()), 3);
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Командная строка содержит неверные данные.");
    EXPECT_EQ(messages[0].caption, "ОШИБКА КОМАНДНОЙ СТРОКИ");
    // Command-line errors use the Information icon, not the Error icon.
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_FALSE(watcher.mainWindowShown);
    // No child window is asked for when the command line is refused.
    EXPECT_TRUE(windows.requests.empty());
}

TEST_F(ProgramRunTest, ModeNineAnsweredNoEndsAtOnceWithCodeZero) {
    // This answers the first box No, so mode 9's question gets No.
    bridge.Answer(platform::MessageResult::No);
    EXPECT_EQ(Run("/9", windows.Makers()), 0);
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Архиватор уже подключен к компьютеру?");
    EXPECT_EQ(messages[0].defaultButton, platform::MessageResult::No);
    EXPECT_TRUE(windows.requests.empty());
    // The run deletes its main window and clears frmMain, even when it ends this early.
    EXPECT_EQ(frmMain, nullptr) << "the main window is gone when the run ends";
}

TEST_F(ProgramRunTest, ReadingModesWithoutANumberOrAddressEndWithCodeThree) {
    const struct {
        const char* commandLine;
        const char* message;
    } cases[] = {
        {"/7", "Командная строка не содержит номер телефона."},
        {"/7 /P", "Командная строка не содержит номер телефона."},
        {"/I /U502", "Командная строка не содержит адрес TCP/IP."},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.commandLine);
        InitMainGlobals();
        // The bridge keeps its boxes across the cases, so each case counts only the boxes added
        // after this point.
        const std::size_t before = bridge.Messages().size();
        EXPECT_EQ(Run(expected.commandLine, windows.Makers()), 3);
        const auto messages = bridge.Messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().text, expected.message);
        EXPECT_EQ(messages.back().caption, "ОШИБКА КОМАНДНОЙ СТРОКИ");
        EXPECT_EQ(messages.back().icon, platform::MessageIcon::Information);
    }
    EXPECT_TRUE(windows.requests.empty());
    EXPECT_FALSE(watcher.mainWindowShown);
}

TEST_F(ProgramRunTest, CommandLineReadingsEndByTheReadingWindowsResult) {
    const struct {
        const char* commandLine;
        int windowResult;
        int connectType;
        const char* dialNumber;
        int exitCode;
    } cases[] = {
        {"/7 /P123", kResultOk, 1, "123", 0},
        {"/7 /P123", 0, 1, "123", 3},
        {"/I /X10.0.0.5", kResultOk, 2, "10.0.0.5:10001", 0},
        {"/I /P10.0.0.5 /U502", 2, 2, "10.0.0.5:502", 3},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.commandLine);
        InitMainGlobals();
        WindowRequests reading;
        // Sets the result that the fake reading window closes with.
        reading.closeWithResult = expected.windowResult;
        EXPECT_EQ(Run(expected.commandLine, reading.Makers()), expected.exitCode);
        ASSERT_EQ(reading.requests.size(), 1u);
        EXPECT_EQ(reading.requests[0].kind, "read");
        EXPECT_EQ(reading.requests[0].connectType, expected.connectType);
        EXPECT_EQ(reading.requests[0].dialNumber, expected.dialNumber);
        // Each command-line reading sets AutoCloseFlag.
        EXPECT_TRUE(AutoCloseFlag);
    }
    EXPECT_TRUE(bridge.Messages().empty());
}

TEST_F(ProgramRunTest, AnExitCodeSetDuringTheReadingIsKept) {
    ChildWindowMakers makers;
    // This maker closes its window on the first event-loop pass, after setting ProgramExitCode.
    // Passing the window as the timer's context drops the call if the window is already gone.
    makers.readWindow = [](MyBaseForm* opener, int, const std::optional<std::string>&) -> MyBaseForm* {
        auto* window = new FakeChild(opener);
        QTimer::singleShot(0, window, [window] {
            ProgramExitCode = 1;  // as the modem watch sets it for a busy line
            window->CloseForm();
        });
        return window;
    };
    // The run returns the 1 set during the reading, not the 0 that a plain close would give.
    EXPECT_EQ(Run("/7 /P5", makers), 1);
}

TEST_F(ProgramRunTest, AutomaticModesRunTheirWindowThenEnd) {
    const struct {
        const char* commandLine;
        const char* kind;
        int connectType;
    } cases[] = {{"/6", "read", 5}, {"/8", "dialList", -1}, {"/9", "read", 4}};
    // Set once for all the cases, so mode 9's question about the archivator is answered Yes and
    // its window opens.
    bridge.Answer(platform::MessageResult::Yes);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.commandLine);
        InitMainGlobals();
        WindowRequests automatic;
        // Unlike the /7 reading, an automatic mode ends with code 0 even though its window closes
        // with result 0.
        automatic.closeWithResult = 0;
        EXPECT_EQ(Run(expected.commandLine, automatic.Makers()), 0);
        ASSERT_EQ(automatic.requests.size(), 1u);
        EXPECT_EQ(automatic.requests[0].kind, expected.kind);
        EXPECT_EQ(automatic.requests[0].connectType, expected.connectType);
        EXPECT_EQ(frmMain, nullptr);
    }
}

TEST_F(ProgramRunTest, AModeWhoseWindowIsMissingSaysSoAndFails) {
    for (const char* commandLine : {"/6", "/7 /P123", "/I /X127.0.0.1"}) {
        SCOPED_TRACE(commandLine);
        InitMainGlobals();
        const std::size_t before = bridge.Messages().size();
        // Empty makers can make no window, so each of these modes raises the "not available" box
        // and ends with 3.
        EXPECT_EQ(Run(commandLine, ChildWindowMakers{}), 3);
        const auto messages = bridge.Messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back().text, "Эта функция в данной версии программы пока недоступна.");
    }
}

TEST_F(ProgramRunTest, WithoutAnAutomaticModeTheProgramRunsUntilTheMainWindowCloses) {
    for (const char* commandLine : {"", "/N /c5", "/2"}) {
        SCOPED_TRACE(commandLine);
        InitMainGlobals();
        WindowRequests interactive;
        // This runs once the run's event loop starts, while the main window exists.
        QTimer::singleShot(0, [] {
            // Activations come and go; the mode's window opens once.
            if (frmMain) frmMain->FormActivate();
            if (frmMain) frmMain->FormActivate();
            if (frmMain) frmMain->close();
        });
        // A box raised during the run, such as one about closing, is answered Yes so the close
        // goes ahead.
        bridge.Answer(platform::MessageResult::Yes);
        EXPECT_EQ(Run(commandLine, interactive.Makers()), 0);
        EXPECT_TRUE(watcher.mainWindowShown);
        // Only "/2" asks for a window, and it asks once even though the main window was activated
        // twice.
        EXPECT_EQ(interactive.requests.size(), std::string(commandLine) == "/2" ? 1u : 0u);
    }
}

// The mode's window leaves another window behind whose worker still runs, and the user
// answers No to the question whether to close: nothing else happens, the program runs on with
// its port manager until the user closes it for good.
TEST_F(ProgramRunTest, AnAutomaticModeWhoseCloseIsRefusedRunsOnUntilTheProgramCloses) {
    WindowRequests automatic;
    ChildWindowMakers makers = automatic.Makers();
    // The mode's window opens a second FakeChild that stays open and starts a BusyWorker that
    // never ends by itself, then closes itself.
    makers.dialListWindow = [](MyBaseForm* opener) {
        auto* window = new FakeChild(opener);
        QTimer::singleShot(0, window, [window, opener] {
            (new FakeChild(opener))->ShowForm();
            EXPECT_TRUE((new BusyWorker)->Start());
            window->CloseForm();
        });
        return window;
    };
    bridge.Answer(platform::MessageResult::No);
    bool portManagerAfterNo = false;
    QTimer closeForGood;
    // Every 10 ms the timer waits until the first question has been asked and the main window
    // exists. It then stops, notes whether the port manager is still there after the No, answers
    // Yes in advance, and closes the main window.
    QObject::connect(&closeForGood, &QTimer::timeout, [&] {
        if (bridge.Messages().empty() || !frmMain) return;
        closeForGood.stop();
        portManagerAfterNo = GlobalPortManager != nullptr;
        bridge.Answer(platform::MessageResult::Yes);
        frmMain->close();
    });
    closeForGood.start(10);

    const int exitCode = Run("/8", makers);
    // The workers are counted before the cleanup below, so the count shows what the program itself
    // left running.
    const int workersLeft = platform::WorkerRegister::Global().Count();
    // Whatever the outcome, no worker is left for the tests after this one.
    platform::WorkerRegister::Global().TerminateAll();
    // Waits up to five seconds for every worker to end, so none runs on into the next test.
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(5)));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(bridge.Messages().size(), 2u);  // asked, refused; asked again, agreed
    EXPECT_TRUE(portManagerAfterNo);
    // Zero here means that closing for good also ended the BusyWorker.
    EXPECT_EQ(workersLeft, 0);
    EXPECT_EQ(frmMain, nullptr);
}

}  // namespace
