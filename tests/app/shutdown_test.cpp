#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/caption_button.h"
#include "app/delay_form.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "fake_windows.h"
#include "platform/worker_register.h"
#include "platform/worker_thread.h"
#include "ports/port_manager.h"
#include "support/event_loop_wait.h"
#include "support/recording_ui_bridge.h"

namespace {

using namespace std::chrono_literals;

// A worker that, once told to terminate, still needs a while before it ends; a negative
// while means it never ends. Told to terminate, it first has the window thread run
// `whileAwaited`, if given: something that happens while the shutdown waits for it.
class LateWorker final : public platform::WorkerThread {
public:
    LateWorker(std::chrono::milliseconds lateBy, std::atomic<bool>& ended, std::function<void()> whileAwaited = {})
        : lateBy_(lateBy), ended_(ended), whileAwaited_(std::move(whileAwaited)) {}
    ~LateWorker() override { ended_ = true; }

protected:
    void Execute() override {
        while (!Terminated()) std::this_thread::sleep_for(1ms);
        if (whileAwaited_) QMetaObject::invokeMethod(qApp, whileAwaited_, Qt::BlockingQueuedConnection);
        if (lateBy_ < 0ms) {
            for (;;) std::this_thread::sleep_for(1s);
        }
        std::this_thread::sleep_for(lateBy_);
    }

private:
    std::chrono::milliseconds lateBy_;
    std::atomic<bool>& ended_;
    std::function<void()> whileAwaited_;
};

class ShutdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
        main = std::make_unique<TfrmMain>(folder.path() + "/", windows.Makers());
        main->SetShutdownWait(10, 100ms);
        main->show();
    }
    void TearDown() override {
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
        main.reset();
    }
    FakeChild* OpenChild(int cancelsBeforeClose) {
        auto* child = new FakeChild(main.get(), cancelsBeforeClose);
        child->ShowForm();
        return child;
    }
    static TDelayForm* WaitBox() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<TDelayForm*>(widget)) return box;
        return nullptr;
    }
    static bool WaitBoxShown() {
        const TDelayForm* box = WaitBox();
        return box && box->isVisible();
    }

    QTemporaryDir folder;
    RecordingUiBridge bridge;
    WindowRequests windows;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(ShutdownTest, WithoutChildWindowsTheProgramClosesWithoutAQuestion) {
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(bridge.Messages().empty());
}

TEST_F(ShutdownTest, AnsweringNoKeepsEverythingRunning) {
    FakeChild* child = OpenChild(0);
    std::atomic<bool> ended{false};
    auto* worker = new LateWorker(0ms, ended);
    ASSERT_TRUE(worker->Start());
    bridge.Answer(platform::MessageResult::No);

    EXPECT_FALSE(main->close());
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Вы действительно хотите закрыть программу?");
    EXPECT_EQ(messages[0].caption, "Завершение программы");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(messages[0].defaultButton, platform::MessageResult::No);
    EXPECT_EQ(child->cancelCalls, 0);
    EXPECT_FALSE(worker->Terminated());
    EXPECT_TRUE(main->isVisible());

    worker->Terminate();
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
}

TEST_F(ShutdownTest, ChildrenAreCancelledOneByOneAndALateWorkerIsWaitedFor) {
    // The bottom window needs three requests before its work has stopped; the one above it
    // must not be asked before the bottom one has gone.
    FakeChild* bottom = OpenChild(2);
    FakeChild* top = OpenChild(0);
    int topCallsWhileBottomOpen = -1;
    int bottomCalls = 0;
    QObject::connect(bottom, &MyBaseForm::Closed, [&] {
        topCallsWhileBottomOpen = top->cancelCalls;
        bottomCalls = bottom->cancelCalls;
    });
    std::atomic<bool> ended{false};
    auto* worker = new LateWorker(150ms, ended);
    ASSERT_TRUE(worker->Start());
    ASSERT_NE(GlobalPortManager, nullptr);
    Port* line = GlobalPortManager->GetSocket("127.0.0.1:1");
    ASSERT_NE(line, nullptr);
    bridge.Answer(platform::MessageResult::Yes);

    bool waitBoxShown = false;
    QObject::connect(bottom, &MyBaseForm::Closed, [&] { waitBoxShown = WaitBoxShown(); });
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(waitBoxShown);
    EXPECT_EQ(bottomCalls, 3);
    EXPECT_EQ(topCallsWhileBottomOpen, 0);
    EXPECT_TRUE(line->IsStopped()) << "every line still out is stopped";
    EXPECT_TRUE(ended) << "the shutdown waited for the worker";
    EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0);
    EXPECT_TRUE(main->OpenChildren().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WaitBoxShown());
}

// The person waits: a window manager's close (alt+F4) that reaches "ЖДИТЕ..." while the shutdown
// waits for a worker leaves the box where it is, and the shutdown, which takes the box away at
// its end, never touches one that could have been freed.
TEST_F(ShutdownTest, TheWaitBoxTakesNoCloseFromOutsideWhileTheShutdownWaits) {
    OpenChild(0);
    bool closeSent = false;
    bool boxStayed = false;
    std::atomic<bool> ended{false};
    // The worker's end takes a while (a modem's hang-up), so the shutdown lets events through
    // after the close has come.
    auto* worker = new LateWorker(150ms, ended, [&] {
        TDelayForm* box = WaitBox();
        if (!box || !box->windowHandle()) return;
        closeSent = true;
        box->windowHandle()->close();
        boxStayed = WaitBoxShown();
    });
    ASSERT_TRUE(worker->Start());
    bridge.Answer(platform::MessageResult::Yes);

    // Closed from the event loop, as the person closes it: what a close frees inside the loops
    // below is then freed before the shutdown ends.
    std::optional<bool> closed;
    QTimer::singleShot(0, main.get(), [&] { closed = main->close(); });
    ASSERT_TRUE(WaitFor([&] { return closed.has_value(); }));
    EXPECT_TRUE(*closed);
    EXPECT_TRUE(closeSent) << "the box was not there while the shutdown waited";
    EXPECT_TRUE(boxStayed);
    EXPECT_TRUE(ended);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WaitBox(), nullptr) << "the shutdown took the box away at its end";
}

TEST_F(ShutdownTest, AWindowThatNeverStopsIsClosedAtTheBoundAndNothingNewStartsMeanwhile) {
    // Its work never ends by itself, so only the bound gets the shutdown past it.
    FakeChild* stubborn = OpenChild(1 << 30);
    main->HideButtonPanels();
    std::atomic<bool> lateJobEnded{false};
    MyBaseForm* windowOpenedMeanwhile = nullptr;
    QObject::connect(stubborn, &MyBaseForm::Closed, [&] {
        // A window that closes would bring the columns back, and work could start, but not now;
        // a job that still starts here is stopped before the program ends.
        windowOpenedMeanwhile = main->OpenReadWindow(0);
        main->btnDirectConnect->click();
        ASSERT_TRUE((new LateWorker(50ms, lateJobEnded))->Start());
    });
    bridge.Answer(platform::MessageResult::Yes);

    EXPECT_TRUE(main->close());
    EXPECT_GT(stubborn->cancelCalls, 1);
    EXPECT_TRUE(main->ButtonPanel->isHidden()) << "the columns stay hidden";
    EXPECT_EQ(windowOpenedMeanwhile, nullptr);
    EXPECT_TRUE(windows.requests.empty()) << "no window was made once the shutdown had begun";
    EXPECT_TRUE(lateJobEnded) << "the job started during the shutdown was stopped and waited for";
    EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0);
    EXPECT_TRUE(main->OpenChildren().isEmpty());
}

TEST(ShutdownDeathTest, WorkersThatNeverEndMakeTheProcessEndAtOnceWithItsExitCode) {
    EXPECT_EXIT(
        {
            InitMainGlobals();
            QTemporaryDir folder;
            RecordingUiBridge bridge;
            bridge.Answer(platform::MessageResult::Yes);
            WindowRequests windows;
            TfrmMain main(folder.path() + "/", windows.Makers());
            main.SetShutdownWait(3, 20ms);
            main.show();
            (new FakeChild(&main))->ShowForm();
            std::atomic<bool> ended{false};
            EXPECT_TRUE((new LateWorker(-1ms, ended))->Start());
            ProgramExitCode = 2;
            main.close();
            // Reaching this line means the windows were torn down under a running worker.
            std::exit(100);
        },
        ::testing::ExitedWithCode(2), "");
}

}  // namespace
