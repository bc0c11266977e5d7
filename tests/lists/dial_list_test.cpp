// The poll-by-list window on the offscreen platform, opened from the main window's button, over
// the real port manager and read jobs against simulated meters on loopback TCP, the jobs'
// codes coming in through the program's own user-interface bridge.

#include "lists/frm_dial_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "app/caption_button.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/message_box_answerer.h"
#include "app/program_settings.h"
#include "app/qt_ui_bridge.h"
#include "app/read_form.h"
#include "lists/list_windows.h"
#include "lists/logic/poll_columns.h"
#include "lists/logic/poll_texts.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "sim/config_memories.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "support/current_values_meter.h"
#include "support/simulator_patience.h"
#include "support/event_loop_wait.h"

using namespace std::chrono_literals;

namespace {

sim::DeviceDescription Meter(const std::string& number) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::JW, number);
    EXPECT_TRUE(sim::SetConfigMemories(meter, sim::Series::JW, sim::JgConfig{}));
    meter.memory.merge(CurrentValuesMeter(number).memory);
    return meter;
}

FieldList Device(const std::string& kind, const std::string& address, const std::string& group = "Общая",
                 const std::string& enabled = "1") {
    return {kind, address, "at " + address, "0", enabled, "МТС", "0", "24", "Кернум", group};
}

class DialListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
        ChildWindowMakers makers;
        AddListWindows(makers);
        main = std::make_unique<TfrmMain>(folder.path() + "/", makers);
        main->show();
    }
    void TearDown() override {
        if (window) {
            window->CancelWork();
            EXPECT_TRUE(WaitFor([&] {
                if (window) window->CancelWork();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return window.isNull();
            }));
        }
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(20s));
        main.reset();
        DialMAXNum = 10;
    }
    TfrmDialList* Open(const EntryList& devices) {
        Options->WriteList("DialList", devices);
        main->btnDialList->click();
        const QList<MyBaseForm*> children = main->OpenChildren();
        window = children.size() == 1 ? qobject_cast<TfrmDialList*>(children.front()) : nullptr;
        return window;
    }
    int RowOf(const std::string& address) {
        for (int i = 0; i < window->Scheduler().RowCount(); ++i) {
            if (window->Scheduler().RowAt(i).item->Device.Address == address) return i;
        }
        return -1;
    }

    QTemporaryDir folder;
    QtUiBridge bridge;
    std::unique_ptr<TfrmMain> main;
    QPointer<TfrmDialList> window;
};

TEST_F(DialListWindowTest, ARunReadsTheMetersShowsTheirStatesAndEnds) {
    DialMAXNum = 1;
    sim::Simulator good(Meter("201"), Patience(200ms));
    sim::Simulator bad(Meter("202"), Patience(200ms));
    bad.Faults().Push(sim::Fault::WrongAck(0x55), 1000);
    ASSERT_TRUE(good.StartTcp() && bad.StartTcp());
    const std::string goodAddress = "127.0.0.1:" + std::to_string(good.TcpPort());
    const std::string badAddress = "127.0.0.1:" + std::to_string(bad.TcpPort());
    FieldList disabled = Device("TCP_IP", "127.0.0.1:9", "Общая", "0");
    ASSERT_NE(Open({Device("TCP_IP", goodAddress), Device("TCP_IP", badAddress), disabled}), nullptr);

    EXPECT_EQ(window->windowTitle(), "Опрос приборов по списку. Состояние: СТОП");
    EXPECT_EQ(window->PhonesCheckList->model()->rowCount(), 2);
    EXPECT_EQ(window->Exit->text(), "Закрыть");
    EXPECT_TRUE(window->AllButton->isEnabled());
    EXPECT_TRUE(window->ReadNewOnlyCheckBox->isChecked());
    EXPECT_EQ(window->StateEdit->text(), "Ожидает начало соединения");
    EXPECT_EQ(window->TryCounterDataLabel->text(), "0/1");
    const QList<QAction*> entries = window->PhonesPopupMenu->actions();
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0]->text(), "Включить текущий прибор");
    EXPECT_TRUE(entries[8]->isSeparator());
    EXPECT_EQ(entries[10]->text(), "Ускорить выделенные цветом приборы");

    window->AllButton->click();
    // Both start at once, not at the next tick: their codes wait for this thread.
    EXPECT_EQ(window->Scheduler().AttachedJobs(), 2);
    EXPECT_EQ(window->windowTitle(), "Опрос приборов по списку. Состояние: РАБОТАЕТ");
    EXPECT_EQ(window->Exit->text(), "СТОП");
    EXPECT_FALSE(window->AllButton->isEnabled());
    EXPECT_FALSE(window->ReadNewOnlyCheckBox->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !window->Scheduler().Running; }));
    EXPECT_EQ(window->windowTitle(), "Опрос приборов по списку. Состояние: СТОП");
    const TDeviceDataItem& goodRow = *window->Scheduler().Item(RowOf(goodAddress));
    EXPECT_EQ(goodRow.State, kRowDone);
    EXPECT_EQ(goodRow.DeviceNumber, "201");
    EXPECT_EQ(window->Scheduler().Item(RowOf(badAddress))->State, kRowFailed);
    EXPECT_EQ(window->CheckedCount(), 0);
    EXPECT_FALSE(window->AllButton->isEnabled());

    // The detail of a row follows a click on it.
    const QModelIndex goodIndex = window->PhonesCheckList->model()->index(RowOf(goodAddress), 0);
    window->PhonesCheckList->setCurrentIndex(goodIndex);
    emit window->PhonesCheckList->clicked(goodIndex);
    EXPECT_EQ(window->StateEdit->text(), "ОК. Соединение завершено");
    EXPECT_EQ(window->DeviceNameEdit->text(), "201");
    EXPECT_EQ(window->TryCounterDataLabel->text(), "1/1");
    EXPECT_TRUE(window->MessagesMemo->toPlainText().endsWith("==== Попытка завершена ===="));

    window->OnAllButton->click();
    EXPECT_EQ(window->CheckedCount(), 2);
    EXPECT_TRUE(window->AllButton->isEnabled());
    window->Exit->click();
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
}

// Settings a hand edit left in the file outside the limits the settings dialog keeps to: the
// start-up reading takes their defaults, so the run gets its line and its attempts.
TEST_F(DialListWindowTest, SettingsOutsideTheirLimitsInTheFileDoNotStallTheRun) {
    for (const auto& [key, value] : {std::pair{"GlobalMaxConnections", "0"}, std::pair{"DialMAXNum", "-5"}}) {
        SCOPED_TRACE(std::string(key) + "=" + value);
        ASSERT_TRUE(Options->WriteString(key, value));
        LoadProgramSettings(*Options);  // as the main window does at start-up
        sim::Simulator meter(Meter("201"), Patience(200ms));
        ASSERT_TRUE(meter.StartTcp());
        ASSERT_NE(Open({Device("TCP_IP", "127.0.0.1:" + std::to_string(meter.TcpPort()))}), nullptr);
        window->AllButton->click();
        EXPECT_EQ(window->Scheduler().AttachedJobs(), 1);
        ASSERT_TRUE(WaitFor([&] { return !window->Scheduler().Running; }));
        EXPECT_EQ(window->Scheduler().Item(0)->State, kRowDone);
        EXPECT_EQ(window->Scheduler().Item(0)->Attempts, 1);
        window->Exit->click();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
        ASSERT_TRUE(Options->WriteString(key, "")) << "back to the default for the next value";
    }
    LoadProgramSettings(TOptions());
}

// A failed attempt with attempts left moves its row behind the others; the last row stays where
// it is, and the list survives it.
TEST_F(DialListWindowTest, AFailedLastRowWithAttemptsLeftStaysLast) {
    DialMAXNum = 3;
    sim::Simulator bad(Meter("202"), Patience(200ms));
    bad.Faults().Push(sim::Fault::WrongAck(0x55), 1000);
    ASSERT_TRUE(bad.StartTcp());
    const std::string badAddress = "127.0.0.1:" + std::to_string(bad.TcpPort());
    ASSERT_NE(Open({Device("TCP_IP", badAddress)}), nullptr);
    window->AllButton->click();
    ASSERT_TRUE(WaitFor([&] {
        const TDeviceDataItem& row = *window->Scheduler().Item(0);
        return row.Attempts == 1 && !row.Reader;
    }));
    EXPECT_EQ(window->Scheduler().Item(0)->State, kRowFailed);
    EXPECT_EQ(window->PhonesCheckList->model()->rowCount(), 1);
    EXPECT_TRUE(window->Scheduler().Running) << "two attempts are left";
}

// Each column title sits right of its column's separator and ends before the next title,
// also with a larger font than the columns were drawn for.
TEST_F(DialListWindowTest, ColumnTitlesDoNotOverlap) {
    const QFont usual = QApplication::font();
    for (int points : {0, 14}) {
        QFont font = usual;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
        ASSERT_NE(Open({Device("DIRECT", "/dev/null-a")}), nullptr) << points;
        window->show();
        for (int column = 0; column + 1 < kPollColumnCount; ++column) {
            const QLabel* title = window->ColumnTitles[column];
            const QLabel* next = window->ColumnTitles[column + 1];
            const int textEnd = title->x() + title->fontMetrics().horizontalAdvance(title->text());
            EXPECT_LT(textEnd, next->x()) << title->text().toStdString() << " at " << points;
        }
        window->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
    QApplication::setFont(usual);
}

// The state column holds the text of every state whole and clear of its separators, in the bold
// of an enabled row and the italics of a disabled one, also with a larger font.
TEST_F(DialListWindowTest, TheStateColumnHoldsEveryStateText) {
    const QFont usual = QApplication::font();
    for (int points : {0, 14}) {
        SCOPED_TRACE(points == 0 ? "desktop font" : "14 points");
        QFont font = usual;
        if (points > 0) font.setPointSize(points);
        QApplication::setFont(font);
        ASSERT_NE(Open({Device("DIRECT", "/dev/null-a")}), nullptr);
        window->show();
        // The titles stand at their columns' edges.
        const int columnWidth = window->ColumnTitles[kColumnPause]->x() - window->ColumnTitles[kColumnState]->x();
        for (int state : {kRowWaiting, kRowDone, kRowFailed, kRowInterrupted, kRowNoModem, kRowConnecting,
                          kRowTransferring, kRowFinishing}) {
            const QString text = QString::fromStdString(RowStateListText(state));
            for (bool enabled : {true, false}) {
                QFont drawn = window->PhonesCheckList->font();
                drawn.setBold(enabled);
                drawn.setItalic(!enabled);
                EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(text) + 2 * kPollColumnInset, columnWidth)
                    << text.toStdString() << (enabled ? " in bold" : " in italics");
            }
        }
        window->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
    QApplication::setFont(usual);
}

TEST_F(DialListWindowTest, AModemDeviceWithoutModemCannotBeCheckedAndGroupsAreExact) {
    ASSERT_NE(Open({Device("MODEM", "5551234"), Device("DIRECT", "/dev/null-a", "Север"),
                    Device("DIRECT", "/dev/null-b", "север")}),
              nullptr);
    const int modem = RowOf("5551234");
    ASSERT_GE(modem, 0);
    EXPECT_EQ(window->Scheduler().Item(modem)->State, kRowNoModem);
    EXPECT_FALSE(window->PhonesCheckList->model()->flags(window->PhonesCheckList->model()->index(modem, 0)) &
                 Qt::ItemIsUserCheckable);
    window->OnAllButton->click();
    EXPECT_FALSE(window->Scheduler().RowAt(modem).checked);
    window->OffAllButton->click();
    EXPECT_FALSE(window->AllButton->isEnabled());
    window->GroupComboBox->addItem("Север");
    window->GroupComboBox->setCurrentText("Север");
    window->OnGroupButton->click();
    EXPECT_EQ(window->CheckedCount(), 1);
    EXPECT_TRUE(window->Scheduler().RowAt(RowOf("/dev/null-a")).checked);
    // A check box toggled by the user goes through the scheduler.
    window->PhonesCheckList->model()->setData(window->PhonesCheckList->model()->index(RowOf("/dev/null-b"), 0),
                                              Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(window->CheckedCount(), 2);
}

// Moving the current row with the keyboard shows that row's state and log at once, also when
// its log is as long as the one shown before.
TEST_F(DialListWindowTest, TheCurrentRowMovedByKeyboardShowsItsStateAndLog) {
    ASSERT_NE(Open({Device("DIRECT", "/dev/null-a"), Device("DIRECT", "/dev/null-b")}), nullptr);
    window->show();
    TDeviceDataItem& first = *window->Scheduler().Item(0);
    TDeviceDataItem& second = *window->Scheduler().Item(1);
    first.Log = {"===== Попытка связи 1 =====", "первый"};
    second.Log = {"===== Попытка связи 1 =====", "второй"};
    second.State = kRowFailed;
    window->ShowDeviceState(0);
    ASSERT_EQ(window->MessagesMemo->toPlainText(), "===== Попытка связи 1 =====\nпервый");

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(window->PhonesCheckList, &down);
    ASSERT_EQ(window->PhonesCheckList->currentIndex().row(), 1);
    EXPECT_EQ(window->StateEdit->text(), "Ошибка. Соединение завершено");
    EXPECT_EQ(window->MessagesMemo->toPlainText(), "===== Попытка связи 1 =====\nвторой");
    // A new line of the same row is shown at the next tick.
    second.Log.push_back("третья");
    EXPECT_TRUE(WaitFor([&] { return window->MessagesMemo->toPlainText().endsWith("третья"); }, 3s));
}

// The list scrolls sideways only when a comment needs more room than the window gives it.
TEST_F(DialListWindowTest, TheListScrollsSidewaysOnlyForALongComment) {
    for (const bool longComment : {true, false}) {
        SCOPED_TRACE(longComment ? "long comment" : "short row");
        FieldList device = Device("DIRECT", "/dev/null-a");
        if (longComment) device[2] = std::string(60, 'W');
        ASSERT_NE(Open({device}), nullptr);
        window->show();
        QListView* list = window->PhonesCheckList;
        const QModelIndex row = list->model()->index(0, 0);
        ASSERT_TRUE(WaitFor([&] { return list->visualRect(row).width() > 0; }));
        QCoreApplication::processEvents();
        if (longComment) {
            EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
        } else {
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            // The comment column runs to the list's edge.
            EXPECT_GE(list->visualRect(row).right(), list->viewport()->width() - 1);
        }
        window->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
}

// A checked modem row that the empty pool cannot serve at the start: the message box tells it
// without an icon, with an OK button.
TEST_F(DialListWindowTest, TheEmptyPoolMessageHasNoIcon) {
    Options->WriteList("ModemList", {{"DIRECT", "/dev/null-m", "модем", "0", "1", "\"Не важно\"", "0", "24", "ATZ",
                                      "19200", "TN"}});
    GlobalPortManager->ReloadModems();
    ASSERT_NE(Open({Device("MODEM", "5551234")}), nullptr);
    ASSERT_TRUE(window->Scheduler().RowAt(0).checked);
    Options->WriteList("ModemList", {});
    GlobalPortManager->ReloadModems();

    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    const MessageBoxAnswerer boxes([&](const QMessageBox& box) {
        icon = box.icon();
        buttons = box.standardButtons();
    });
    window->AllButton->click();
    ASSERT_TRUE(WaitFor([&] { return boxes.Answered() > 0; }, 5s));
    EXPECT_EQ(boxes.LastText(), "Ни один модем не определен в списке модемов. См. Установки->Модемы->Список модемов");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST_F(DialListWindowTest, CurrentOpensTheReadingWindowForTheFocusedDevice) {
    Options->WriteStrings("OperatorList", {"Билайн", "мтс"});
    FieldList gated = Device("TCP_IP", "127.0.0.1:10001");
    gated[3] = "7";
    ASSERT_NE(Open({Device("DIRECT", "/dev/null-a"), gated}), nullptr);
    const int row = RowOf("127.0.0.1:10001");
    ASSERT_GE(row, 0);
    window->PhonesCheckList->setCurrentIndex(window->PhonesCheckList->model()->index(row, 0));
    ASSERT_TRUE(window->CurrentButton->isEnabled());
    window->CurrentButton->click();

    const QList<TRead*> readers = main->findChildren<TRead*>();
    ASSERT_EQ(readers.size(), 1);
    const TRead* reader = readers.front();
    EXPECT_TRUE(reader->isVisible()) << "the window opens where the person sees it";
    EXPECT_EQ(main->OpenChildren().size(), 2);
    EXPECT_EQ(reader->DialNumber->currentText(), QStringLiteral("127.0.0.1:10001"));
    EXPECT_EQ(reader->GateNumberEdit->text(), QStringLiteral("7"));
    // The device's "МТС" is the list's "мтс": operators are matched without regard to case.
    EXPECT_EQ(reader->OperatorListComboBox->currentText(), QStringLiteral("мтс"));
    EXPECT_TRUE(reader->Comment->isVisibleTo(const_cast<TRead*>(reader)));
    EXPECT_EQ(reader->Comment->text(), QStringLiteral("at 127.0.0.1:10001"));
}

// Clicks the button and answers the message box it shows; the box's text, empty when none came.
QString AnsweredBoxText(QPushButton* button) {
    const MessageBoxAnswerer boxes;
    button->click();
    return boxes.LastText();
}

// The poll fails a row whose gateway field names no gateway; the reading window opened for that
// row with "Текущий" refuses its readings and its current values for the same fault, told as
// the poll tells it, instead of calling the device on the line itself.
TEST_F(DialListWindowTest, CurrentOnARowWhoseGatewayNamesNoneOpensAWindowThatRefusesToCall) {
    sim::Simulator device(Meter("203"), Patience(200ms));
    ASSERT_TRUE(device.StartTcp());
    const std::string address = "127.0.0.1:" + std::to_string(device.TcpPort());
    for (const std::string gateway : {"300", "abc"}) {
        SCOPED_TRACE(gateway);
        FieldList entry = Device("TCP_IP", address);
        entry[3] = gateway;
        ASSERT_NE(Open({entry}), nullptr);
        window->PhonesCheckList->setCurrentIndex(window->PhonesCheckList->model()->index(0, 0));
        window->CurrentButton->click();
        const QList<TRead*> readers = main->findChildren<TRead*>();
        ASSERT_EQ(readers.size(), 1);
        TRead* reader = readers.front();
        EXPECT_EQ(reader->GateNumberEdit->text().toStdString(), gateway) << "the field as the list holds it";
        EXPECT_TRUE(reader->Label12->isHidden());

        const std::string fault = "Ошибка в списке приборов: номер шлюза \"" + gateway + "\" должен быть от 0 до 255";
        for (QPushButton* button : {reader->ReadAllButton, reader->ReadButton, reader->ClearButton}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_EQ(AnsweredBoxText(button).toStdString(), fault);
            EXPECT_EQ(reader->Reader, nullptr);
            EXPECT_TRUE(reader->CurDataForm.isNull());
        }
        EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0u) << "no job and no poll of current values";
        EXPECT_TRUE(device.Log().Received().empty()) << "nothing was sent to a device";

        // A number typed over it is checked as typed: a good one reads the device.
        reader->GateNumberEdit->setText("256");
        EXPECT_EQ(AnsweredBoxText(reader->ReadAllButton).toStdString(),
                  "Вы ввели неправильное число. Должно быть от 1 до 255");
        reader->GateNumberEdit->setText("0");
        EXPECT_TRUE(AnsweredBoxText(reader->ReadAllButton).isEmpty());
        EXPECT_NE(reader->Reader, nullptr);
        ASSERT_TRUE(WaitFor([&] { return reader->Reader == nullptr; }));
        EXPECT_FALSE(device.Log().Received().empty());
        device.Log().Clear();

        QPointer<TRead> closing(reader);
        reader->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closing.isNull();
        }));
        window->CancelWork();
        ASSERT_TRUE(WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        }));
    }
}

}  // namespace
