// The program's close asked while a window's handler lets events through, and a reading whose
// job cannot start. A close carried out inside such a handler would wait for windows and jobs
// that can only end once the handler below it has returned: the program hung with "ЖДИТЕ...".
// Each close here must end within its bound, with every worker ended and every line given back.

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/cur_data.h"
#include "full_meter.h"
#include "hang_watchdog.h"
#include "ports/port_manager.h"
#include "read_window_fixture.h"
#include "sim/simulator.h"
#include "support/current_values_meter.h"
#include "support/loopback_peer.h"
#include "support/no_new_threads.h"
#include "support/pty_pair.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

class CloseInHandler : public ReadWindowFixture {
protected:
    void SetUp() override {
        ReadWindowFixture::SetUp();
        bridge.Answer({platform::MessageResult::Yes});
    }
    std::string Address(const sim::Simulator& device) const {
        return "127.0.0.1:" + std::to_string(device.TcpPort());
    }
    TRead* OpenTcp(const sim::Simulator& device) {
        TRead* window = Open(2);
        window->DialNumber->setCurrentText(QString::fromStdString(Address(device)));
        return window;
    }
    // The program's close, asked from the next turn of whichever loop runs then.
    void AskCloseSoon() {
        QTimer::singleShot(0, main.get(), [this] { main->close(); });
    }
    // The program has closed, its workers have ended and the address is free again.
    void ExpectClosedWithLineBack(const std::string& address) {
        EXPECT_TRUE(WaitUntil([this] { return !main->isVisible(); }, 60s)) << "the program did not close";
        EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0);
        ASSERT_NE(GlobalPortManager, nullptr);
        Port* again = GlobalPortManager->GetSocket(address);
        EXPECT_NE(again, nullptr) << "the line is still out";
        if (again) GlobalPortManager->ReleasePort(again);
    }
};

TEST_F(CloseInHandler, ACloseDuringAProgressReportWaitsForTheReportAndEnds) {
    HangWatchdog watchdog(120s);
    sim::Simulator device(FullMeter(), Patience(500ms, {.baud = 0, .turnaround = 50ms}));
    ASSERT_TRUE(device.StartTcp());
    TRead* window = OpenTcp(device);
    // The report's line reaches the memo, and the report then lets events through.
    bool asked = false;
    QObject::connect(window->MessagesMemo, &QPlainTextEdit::textChanged, main.get(), [&] {
        if (asked || !window->Reader) return;
        asked = true;
        AskCloseSoon();
    });
    window->ReadAllButton->click();
    ExpectClosedWithLineBack(Address(device));
    EXPECT_TRUE(asked);
}

TEST_F(CloseInHandler, ACloseWhileTheReadingWindowWaitsForItsCurrentValuesEnds) {
    HangWatchdog watchdog(120s);
    sim::Simulator device(CurrentValuesMeter("7"), Patience());
    ASSERT_TRUE(device.StartTcp());
    device.Faults().Push(sim::Fault::Delay(2s), 1);
    TRead* window = OpenTcp(device);
    window->ClearButton->click();
    QPointer<TCurData> values = window->CurDataForm.data();
    ASSERT_TRUE(values);
    ASSERT_TRUE(WaitUntil([&] { return values && values->Cycle().PollRunning(); }));
    // "Отмена" asks the polling window to close first; the program's close comes meanwhile.
    AskCloseSoon();
    window->Exit->click();
    ExpectClosedWithLineBack(Address(device));
    EXPECT_TRUE(values.isNull() || values->IsClosed());
}

TEST_F(CloseInHandler, AJobThatCannotStartIsReportedAndItsLineGivenBack) {
    sim::Simulator device(FullMeter(), Patience());
    ASSERT_TRUE(device.StartTcp());
    TRead* window = OpenTcp(device);
    // Painting hands its work to threads of Qt's own pool, which would wait for ever for a
    // thread refused; so nothing is painted while no thread may start.
    main->hide();
    {
        NoNewThreads refused;
        window->ReadAllButton->click();
    }
    main->show();
    EXPECT_EQ(window->Reader, nullptr);
    EXPECT_TRUE(MemoHas(window, "Канал связи не устанавливает соединение")) << Memo(window);
    EXPECT_TRUE(window->ReadAllButton->isEnabled());
    EXPECT_TRUE(window->ReadButton->isEnabled());
    EXPECT_TRUE(window->TypeSelectGroup->isEnabled());
    EXPECT_EQ(window->Channel, nullptr);
    Port* again = GlobalPortManager->GetSocket(Address(device));
    EXPECT_NE(again, nullptr) << "the address is still taken";
    if (again) GlobalPortManager->ReleasePort(again);

    window->ReadAllButton->click();
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "Передача данных завершена без ошибок")) << Memo(window);
}

// A serial line whose far end talks, but never as the archiver announces itself: the check for
// the archiver ends at once with "Архиватор не найден!".
class ChatteringLine {
public:
    ChatteringLine()
        : talker_([this] {
              while (!stop_.load()) {
                  line_.Send({0x00});
                  std::this_thread::sleep_for(20ms);  // the pace of the far end, not a wait of the test
              }
          }) {}
    ~ChatteringLine() {
        stop_.store(true);
        talker_.join();
    }
    const std::string& Path() const { return line_.SlavePath(); }

private:
    PtyPair line_;
    std::atomic<bool> stop_{false};
    std::thread talker_;
};

// The program's close asked while the reading window checks for the archiver is carried out
// once the check's handler has returned, not inside the message box that handler opens: there
// the shutdown would reach its bound and free the window under its own handler.
TEST_F(CloseInHandler, TheProgramsCloseDuringTheArchiverCheckComesAfterItsMessage) {
    HangWatchdog watchdog(120s);
    ChatteringLine line;
    RS232_PortName.Set(line.Path());
    main->SetShutdownWait(10, 100ms);
    TRead* window = Open(4);
    bool asked = false;
    QObject::connect(window->MessagesMemo, &QPlainTextEdit::textChanged, main.get(), [&] {
        if (asked || !MemoHas(window, "Проверяем наличие архиватора. Ждите...")) return;
        asked = true;
        AskCloseSoon();
    });
    size_t shownWhileTheMessageWasOpen = 0;
    bridge.WhileOpen([&](const platform::MessageBoxRequest& request) {
        if (request.text != "Архиватор не найден!") return;
        // A modal box lets every pending event through until it is answered.
        QCoreApplication::processEvents();
        shownWhileTheMessageWasOpen = bridge.Messages().size() - 1;
    });
    bridge.Answer({platform::MessageResult::Ok, platform::MessageResult::Yes});
    window->ReadAllButton->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(shownWhileTheMessageWasOpen, 0u) << "the shutdown ran inside the handler's message box";
    EXPECT_TRUE(WaitUntil([this] { return !main->isVisible(); }, 60s)) << "the program did not close";
    EXPECT_EQ(bridge.Texts(), (std::vector<std::string>{"Архиватор не найден!",
                                                         "Вы действительно хотите закрыть программу?"}));
    EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0);
    Port* again = GlobalPortManager->GetSerialPort(line.Path(), RS232_Speed, false);
    EXPECT_NE(again, nullptr) << "the archiver's port is still out";
    if (again) GlobalPortManager->ReleasePort(again);
}

// The X server takes the windows away in the middle of a command-line reading: the process
// ends at once, and its exit code must not call that reading a success.
TEST(CommandLineReadingCutOff, EndsWithThreeWhenTheWindowGoesMidReading) {
    EXPECT_EXIT(
        {
            InitMainGlobals();
            QTemporaryDir folder;
            QtRecordingBridge bridge;
            // Takes the connection and never answers, so the reading is still on.
            LoopbackListener silent;
            TfrmMain main(folder.path() + "/", ProgramWindows());
            main.SetShutdownWait(20, 100ms);
            main.show();
            if (!main.ParseCommandLine("/I /X127.0.0.1 /U" + std::to_string(silent.Port()))) std::exit(101);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* window = qobject_cast<TRead*>(CmdLineReadForm.data());
                if (!window) return;
                if (!window->Reader) {
                    window->ReadAllButton->click();
                    return;
                }
                if (window->MessagesMemo->toPlainText().contains(QStringLiteral("Устанавливаем связь с прибором")))
                    main.EndWithoutWindow();
            });
            poll.start(10);
            main.FormActivate();
            WaitUntil([] { return false; }, 60s);
            std::exit(100);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
