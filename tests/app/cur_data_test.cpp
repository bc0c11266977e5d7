// The current-values window on the offscreen platform, polling the simulated meter over a
// pseudo-terminal and loopback TCP through the real port manager and poll threads, with the
// threads' events coming in through the program's own user-interface bridge.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "app/cur_data.h"
#include "app/cur_data_grid.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/qt_ui_bridge.h"
#include "fake_windows.h"
#include "message_box_answerer.h"
#include "platform/decimal_separator.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "sim/simulator.h"
#include "storage/global_settings.h"
#include "support/current_values_meter.h"
#include "support/simulator_line.h"
#include "support/simulator_patience.h"
#include "support/event_loop_wait.h"

using namespace std::chrono_literals;

namespace {

// Builds one device row of eight fields. Only the kind, the address and the gateway (fields 0, 1
// and 3) vary; the other fields are fixed values shared by every test here.
std::vector<std::string> Entry(const std::string& kind, const std::string& address, const std::string& gateway = "0") {
    return {kind, address, "", gateway, "1", "", "0", "24"};
}

std::string TcpAddress(const sim::Simulator& device) { return "127.0.0.1:" + std::to_string(device.TcpPort()); }

// Each test gets fresh globals, a main window whose folder is a temporary directory, and the
// program's Qt bridge. Poll-thread events reach the window through that bridge, and the folder is
// where a saved file lands.
class CurDataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        // The expected texts below, such as "8.50", use a point, so the separator is fixed to
        // match them.
        platform::SetDecimalSeparator('.');
        // A pseudo-terminal has no flow-control lines to wait on.
        RTS_CTS_Active = false;
        // The main window takes the folder's path with a trailing slash, so the file names it
        // builds sit inside the folder.
        ASSERT_TRUE(folder.isValid());
        main = std::make_unique<TfrmMain>(folder.path() + "/", windows.Makers());
        main->show();
    }
    // Cancels any window still open and pumps deferred deletes until its QPointer clears. It then
    // waits for every registered worker thread to end before the main window goes. If main were
    // destroyed first, a late poll could call into a freed window.
    void TearDown() override {
        if (window) {
            window->CancelWork();
            EXPECT_TRUE(WaitFor([&] {
                // Deferred deletes are sent on each round so the window's own deleteLater takes
                // effect and the QPointer turns null.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return window.isNull();
            }));
        }
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(20s));
        main.reset();
        // Restores the flow-control setting that SetUp turned off for the pseudo-terminal.
        RTS_CTS_Active = true;
    }

    // A null callerLine lets the window use its own lines; a given one is lent by the caller. The
    // window is kept in a QPointer so tests can see when it has freed itself.
    TCurData* Open(const std::vector<std::vector<std::string>>& devices, Port* callerLine = nullptr) {
        window = TCurData::Open(main.get(), callerLine, devices);
        EXPECT_FALSE(window.isNull());
        return window;
    }
    // Values are in place once the current-values box shows and Write is enabled again. Write
    // stays disabled while a poll holds the line.
    bool WaitForValues() {
        return WaitFor([&] { return window->GroupBox1->isVisible() && window->Write->isEnabled(); });
    }
    std::string Cell(CurDataGridView* grid, int row, int column) { return grid->Cell(row, column).text; }

    QTemporaryDir folder;
    QtUiBridge bridge;
    WindowRequests windows;
    std::unique_ptr<TfrmMain> main;
    // Becomes null on its own when the window deletes itself, which the close checks rely on.
    QPointer<TCurData> window;
};

TEST_F(CurDataWindowTest, ValuesAppearAndThePauseCountsDown) {
    // Runs the same expectations over a pseudo-terminal and over TCP, with a fresh simulator for
    // each.
    for (const LineKind kind : {LineKind::Serial, LineKind::Tcp}) {
        SCOPED_TRACE(kind == LineKind::Serial ? "serial" : "tcp");
        sim::Simulator device(CurrentValuesMeter("T-42"), Patience());
        ASSERT_TRUE(kind == LineKind::Serial ? device.StartPty() : device.StartTcp()) << device.Error();
        Open({kind == LineKind::Serial ? Entry("DIRECT", device.SlavePath()) : Entry("TCP_IP", TcpAddress(device))});
        // Before the first poll returns, the window shows only its starting message and keeps the
        // value box hidden.
        EXPECT_EQ(window->MessageLabel->text(), "Инициализация");
        EXPECT_FALSE(window->GroupBox1->isVisible());

        ASSERT_TRUE(WaitForValues());
        EXPECT_TRUE(window->GroupBox2->isVisible());
        EXPECT_EQ(window->MessageLabel->text(), "Пауза. Ждите...");
        EXPECT_EQ(window->DevNumEdit->text(), "T-42");
        EXPECT_EQ(window->Thv_Edit->text(), "8.50");
        EXPECT_EQ(window->Date->text(), "05-03-2026 07:09");
        EXPECT_TRUE(window->TR_Edit->isVisible());
        EXPECT_EQ(window->TR_Edit->text(), "90.00");
        EXPECT_EQ(Cell(window->CurDataGrid, 5, 1), "70.50");
        // A dash marks a value this meter series does not have, in the grid as well as in the
        // totals grid below.
        EXPECT_EQ(Cell(window->CurDataGrid, 5, 4), "-") << "a JW meter has no t3";
        EXPECT_EQ(Cell(window->CurDataGrid, 3, 1), "858.307");
        EXPECT_EQ(Cell(window->TotalDataGrid, 3, 0), "-") << "nor volumes";

        // The pause counts down from 30, a tick a second.
        EXPECT_TRUE(WaitFor([&] { return window->TimeStepLeftLabel->text() == "29"; }, 3s));
        // Each tick drops the counter by one, so the second value proves the timer keeps ticking
        // and not just that it fired once.
        EXPECT_TRUE(WaitFor([&] { return window->TimeStepLeftLabel->text() == "28"; }, 3s));
        EXPECT_EQ(window->MainTimer->interval(), 1000);

        // Saving reads the meter once more and writes its file in the program's folder.
        window->Write->click();
        // The file name is the device number "T-42" followed by "_CUR.DAT". It is removed so the
        // TCP pass has to write it afresh.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path().toStdString()) / "T-42_CUR.DAT"));
        std::filesystem::remove(std::filesystem::path(folder.path().toStdString()) / "T-42_CUR.DAT");

        // With no poll running, Exit closes the window at once, so only its deferred delete is
        // awaited.
        window->Exit->click();
        EXPECT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
}

TEST_F(CurDataWindowTest, ASilentDeviceShowsTheConnectionErrorAndKeepsTheCallersLine) {
    sim::Simulator device(CurrentValuesMeter("1"), Patience(200ms));
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    // Queues a no-answer fault so the device stays silent for the whole time the window waits.
    device.Faults().Push(sim::Fault::NoAnswer(), 50);
    // A lent line whose long wait is a second, so the silence costs seconds, not minutes.
    ShortWaitTcpLine line;
    ASSERT_TRUE(line.Open(TcpAddress(device)));
    Open({Entry("MODEM", TcpAddress(device))}, &line);

    ASSERT_TRUE(WaitFor([&] { return window->MessageLabel->text() == "Ошибка связи. Ждите..."; }));
    EXPECT_FALSE(window->GroupBox1->isVisible());
    // After the error the window still polls over the line it was lent, and its pause starts again
    // from the full 30 ticks.
    EXPECT_EQ(window->Cycle().CurrentPort(), &line);
    EXPECT_EQ(window->Cycle().TicksLeft(), 30);
}

TEST_F(CurDataWindowTest, ACloseDuringASlowPollWaitsForTheThreadAndThenFreesTheWindow) {
    sim::Simulator device(CurrentValuesMeter("2"), Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    // One delayed answer keeps the first poll running long enough for the test to act during it.
    device.Faults().Push(sim::Fault::Delay(3s), 1);
    Open({Entry("TCP_IP", TcpAddress(device))});
    ASSERT_TRUE(WaitFor([&] { return window->Cycle().PollRunning(); }));
    // (no comment needed beyond the existing message)
    EXPECT_FALSE(window->Write->isEnabled()) << "no save over the line while the poll uses it";

    // A cancel during a poll must not free the window at once. The poll thread can still call it,
    // so the window stays alive and not closed until the thread has ended.
    window->CancelWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "the poll thread may still call the window";
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    // Confirms that the poll thread has actually left the worker register, not only that the
    // window is gone.
    EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(10s));
}

TEST_F(CurDataWindowTest, ExitDuringAPollStopsThePollOnlyAndExitAfterItCloses) {
    sim::Simulator device(CurrentValuesMeter("3"), Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    device.Faults().Push(sim::Fault::Delay(3s), 1);
    Open({Entry("TCP_IP", TcpAddress(device))});
    ASSERT_TRUE(WaitFor([&] { return window->Cycle().PollRunning(); }));

    // The first Exit during a poll only stops that poll, which shows the connection-error message,
    // and the window stays open.
    window->Exit->click();
    ASSERT_TRUE(WaitFor([&] { return window->MessageLabel->text() == "Ошибка связи. Ждите..."; }));
    EXPECT_FALSE(window->IsClosed());
    ASSERT_TRUE(WaitFor([&] { return window->Write->isEnabled(); })) << "the thread has ended";

    // Once the thread has ended, a second Exit closes the window.
    window->Exit->click();
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
}

TEST_F(CurDataWindowTest, TabsChangeOnlyBetweenPolls) {
    sim::Simulator first(CurrentValuesMeter("first"), Patience());
    sim::Simulator second(CurrentValuesMeter("second"), Patience());
    ASSERT_TRUE(first.StartTcp()) << first.Error();
    ASSERT_TRUE(second.StartTcp()) << second.Error();
    // Delays the first device's answer so a tab change can be tried while its poll is running.
    first.Faults().Push(sim::Fault::Delay(1s), 1);
    Open({Entry("TCP_IP", TcpAddress(first)), Entry("TCP_IP", TcpAddress(second))});
    ASSERT_EQ(window->ChannelTabs->count(), 2);
    EXPECT_EQ(window->ChannelTabs->tabText(0), QString::fromStdString(TcpAddress(first)));

    ASSERT_TRUE(WaitFor([&] { return window->Cycle().PollRunning(); }));
    // The switch is refused and the tab bar stays on index 0.
    window->ChannelTabs->setCurrentIndex(1);
    EXPECT_EQ(window->ChannelTabs->currentIndex(), 0) << "refused while the poll runs";

    ASSERT_TRUE(WaitForValues());
    EXPECT_EQ(window->DevNumEdit->text(), "first");
    // Between polls the switch is taken: the cycle moves to the second device and hides the first
    // one's values until the second one's values arrive.
    window->ChannelTabs->setCurrentIndex(1);
    EXPECT_EQ(window->Cycle().CurrentIndex(), 1);
    EXPECT_FALSE(window->GroupBox1->isVisible());
    ASSERT_TRUE(WaitFor([&] { return window->GroupBox1->isVisible() && window->DevNumEdit->text() == "second"; }));
}

// The value boxes at the desktop's font and at a larger one: every caption has the room its text
// needs and stays clear of the edits, every edit holds its longest value, and each grid lies
// whole inside its box. At the desktop's font both boxes are in sight without scrolling; a
// larger font scrolls them rather than squeezing them.
TEST_F(CurDataWindowTest, EveryCaptionAndBothGridsAreWhole) {
    const QFont usual = QApplication::font();
    // A point size of 0 keeps the desktop font; 14 points makes the captions and values larger.
    for (const int points : {0, 14}) {
        SCOPED_TRACE(points == 0 ? "desktop font" : "14 points");
        QFont font = usual;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
        // With no devices there is no poll, so the boxes are shown and filled by hand with the
        // longest values they must hold.
        Open({});
        window->GroupBox1->show();
        window->GroupBox2->show();
        window->DevNumEdit->setText("1234567890");
        window->Thv_Edit->setText("-12.50");
        window->Date->setText("29-01-2015 10:05");
        window->TR_Edit->setText("123456.25");
        // Layout requests are sent in several rounds because one layout pass can post another for
        // nested layouts.
        for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        const std::pair<QGroupBox*, CurDataGridView*> boxes[] = {{window->GroupBox1, window->CurDataGrid},
                                                                  {window->GroupBox2, window->TotalDataGrid}};
        for (const auto& [box, grid] : boxes) {
            SCOPED_TRACE(box->title().toStdString());
            EXPECT_TRUE(box->contentsRect().contains(grid->geometry()))
                << "grid " << grid->geometry().width() << "x" << grid->geometry().height() << " in a box of "
                << box->contentsRect().width() << "x" << box->contentsRect().height();
            const QList<QLineEdit*> edits = box->findChildren<QLineEdit*>();
            for (const QLineEdit* edit : edits) {
                // The 4 pixels leave room for the edit's frame beyond the text itself.
                EXPECT_GT(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 4)
                    << edit->text().toStdString();
            }
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                const std::string text = label->text().toStdString();
                EXPECT_GE(label->width(), label->sizeHint().width()) << text;
                EXPECT_GE(label->height(), label->sizeHint().height()) << text;
                for (const QLineEdit* edit : edits) {
                    EXPECT_FALSE(label->geometry().intersects(edit->geometry())) << text;
                }
            }
            if (points == 0) {
                // Only at the desktop font must the whole box be visible. At 14 points the window
                // may scroll instead.
                EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "in sight";
            }
        }
        // Closes this window before the next font size, so each size lays out a newly built
        // window.
        window->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
    // Puts the application font back so later tests lay out at the usual size.
    QApplication::setFont(usual);
}

// A modem device while the settings hold no modem list: the window says so once, after its tick
// has returned (its timer runs on under the box), shows that the device cannot be reached and
// counts its pause down instead of asking again and again; "Отмена" closes it at once.
TEST_F(CurDataWindowTest, AnEmptyModemPoolIsSaidOnceAndExitClosesAtOnce) {
    // A precondition: the fresh settings hold no modems, so a MODEM device has nothing to dial
    // with.
    ASSERT_TRUE(GlobalPortManager->ModemPoolIsEmpty());
    bool tickRunsUnderTheBox = false;
    // The answerer's callback runs while the box is up and records whether the window's timer is
    // still active then.
    const MessageBoxAnswerer boxes(
        [&](const QMessageBox&) { tickRunsUnderTheBox = window && window->MainTimer->isActive(); });
    Open({Entry("MODEM", "5551234")});
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered() > 0; }, 5s));
    EXPECT_EQ(boxes.LastText().toStdString(),
              "Ни один модем не определен в списке модемов. См. Установки->Модемы->Список модемов");
    EXPECT_TRUE(tickRunsUnderTheBox) << "said from inside the tick";
    EXPECT_TRUE(WaitFor([&] { return window->TimeStepLeftLabel->text() == "28"; }, 5s));
    // By the time the pause reaches 28, only one box has been answered: the message was not
    // repeated on later ticks.
    EXPECT_EQ(boxes.Answered(), 1);
    EXPECT_EQ(window->MessageLabel->text().toStdString(), "Нет модема: список модемов пуст");

    window->Exit->click();
    // With no poll running, Exit closes the window at once, without waiting for a deferred delete.
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(CurDataWindowTest, AWindowWithoutDevicesNeverPolls) {
    Open({});
    EXPECT_EQ(window->ChannelTabs->count(), 0);
    EXPECT_FALSE(window->MainTimer->isActive());
    EXPECT_EQ(window->MessageLabel->text(), "Инициализация");
}

}  // namespace
