/*
 * Tests for TfrmTelephones, the list window opened in three modes (device list, modem list and the
 * current-data list), and for its part in the main window's shutdown. The fixture builds TfrmMain
 * over a temporary folder, opens a mode from its buttons, and reads saved lists through the global
 * Options. Entry editors are modal, so WhenEditorShows queues a zero timer that fills whichever
 * modal widget is active. Boxes go through QtRecordingBridge, which records each request, uses
 * answers queued by Answer, and can run a hook while a box is open (WhileOpen). Tests use that
 * hook to close windows, or the whole program, while a question is open. Simulated meters, a hang
 * watchdog and the worker register check that polling current-values windows are stopped and
 * waited for, and that the list's save question is asked once and carried out after its answer.
 */
#include "lists/frm_telephones.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "app/caption_button.h"
#include "app/cur_data.h"
#include "app/delay_form.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "lists/frm_modem_list_edit.h"
#include "lists/frm_phone_edit.h"
#include "lists/list_windows.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "app/fake_windows.h"
#include "app/hang_watchdog.h"
#include "app/qt_recording_bridge.h"
#include "platform/ini_file.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "sim/simulator.h"
#include "support/current_values_meter.h"
#include "support/simulator_patience.h"
#include "support/event_loop_wait.h"
#include "support/file_size_limit.h"
#include "support/windows_ini.h"

namespace {

using Fields = std::vector<std::string>;

class TelephonesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
        OnCurrentDataList = true;
        ChildWindowMakers makers;
        AddListWindows(makers);
        main = std::make_unique<TfrmMain>(folder.path() + "/", makers);
        main->show();
    }
    void TearDown() override {
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
        main.reset();
    }
    // Opens the list window of a mode from its button in the main window.
    TfrmTelephones* Open(int mode) {
        // The current-data list has its own button on the main window. The other two modes are
        // reached through the setup column.
        if (mode == kCurDataListMode) {
            main->btnCurrentDataList->click();
        } else {
            main->btnSetup->click();
            (mode == kModemListMode ? main->ModemListButton : main->btnEditDialList)->click();
        }
        const QList<MyBaseForm*> children = main->OpenChildren();
        // Returns null unless exactly one child is open.
        return children.size() == 1 ? qobject_cast<TfrmTelephones*>(children.front()) : nullptr;
    }
    // The entry editor is modal: it is filled once it shows.
    template <class Editor>
    void WhenEditorShows(std::function<void(Editor*)> fill) {
        // Add opens the editor modally, and the click does not return until the editor closes. A
        // zero timer queued before the click runs inside that modal loop. It finds the editor as
        // the active modal widget, fills it, and rejects it if it is still open, so a fill that
        // failed to close it cannot hang the test.
        QTimer::singleShot(0, [fill] {
            auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            fill(editor);
            if (editor->isVisible()) editor->reject();
        });
    }
    static QStringList Shown(const TfrmTelephones* window, int column) {
        QStringList texts;
        for (int row = 0; row < window->PhonesCheckList->topLevelItemCount(); ++row)
            texts << window->PhonesCheckList->topLevelItem(row)->text(column);
        return texts;
    }
    // Reads only column 0's check box for each top-level row.
    static std::vector<bool> Checks(const TfrmTelephones* window) {
        std::vector<bool> checks;
        for (int row = 0; row < window->PhonesCheckList->topLevelItemCount(); ++row)
            checks.push_back(window->PhonesCheckList->topLevelItem(row)->checkState(0) == Qt::Checked);
        return checks;
    }
    // The number of fields per entry depends on the section. The modem list is read with 11.
    EntryList Saved(const char* section, int fieldCount = 10) const {
        EntryList entries;
        Options->ReadList(section, entries, fieldCount);
        return entries;
    }

    QTemporaryDir folder;
    // The current-values windows' poll threads reach the windows on the Qt thread, as in the program.
    QtRecordingBridge bridge;
    std::unique_ptr<TfrmMain> main;
};

// Each row of the table gives the visible controls for one mode. "groups" covers the group combo,
// its button and the two popup entries about groups. "curData" covers Current and All.
TEST_F(TelephonesTest, EachModeOpensFromItsButtonWithItsControls) {
    struct Case {
        int mode;
        const char* caption;
        bool moves, toCurrent, groups, edits, search, curData;
    };
    const Case cases[] = {
        {kDeviceListMode, "Список приборов", false, true, true, true, true, false},
        {kModemListMode, "Список модемов", true, false, false, true, true, false},
        {kCurDataListMode, "Диспетчеризация - список приборов", true, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TfrmTelephones* window = Open(c.mode);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(window->PhonesCheckList->headerItem()->text(0).toStdString(), "Телефон/Адрес/Порт:");
        EXPECT_EQ(window->PhonesCheckList->headerItem()->text(1).toStdString(), "Шлюз:");
        EXPECT_EQ(window->PhonesCheckList->headerItem()->text(2).toStdString(), "Коментарий:");
        EXPECT_EQ(window->UpButton->isVisible(), c.moves);
        EXPECT_EQ(window->ToCurrentList->isVisible(), c.toCurrent);
        EXPECT_EQ(window->GroupComboBox->isVisible(), c.groups);
        EXPECT_EQ(window->OnGroupButton->isVisible(), c.groups);
        EXPECT_EQ(window->Add->isVisible(), c.edits);
        EXPECT_EQ(window->Change->isVisible(), c.edits);
        EXPECT_EQ(window->SearchEdit->isVisible(), c.search);
        EXPECT_EQ(window->Current->isVisible(), c.curData);
        EXPECT_EQ(window->All->isVisible(), c.curData);
        int groupEntries = 0;
        // Counts the visible popup actions whose text mentions a group. There must be two when the
        // group controls are shown, and none otherwise.
        for (QAction* action : window->PopupMenu->actions()) groupEntries += action->isVisible() && action->text().contains("группу");
        EXPECT_EQ(groupEntries, c.groups ? 2 : 0);
        window->Exit->click();
        EXPECT_TRUE(window->IsClosed());
    }
    // None of the three windows had a change, so none of them asked the save question.
    EXPECT_TRUE(bridge.Messages().empty()) << "closing with no change asks nothing";
}

TEST_F(TelephonesTest, AnAddedDeviceIsSavedOnClosingAndShownOnReopening) {
    TfrmTelephones* window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    WhenEditorShows<TfrmPhoneEdit>([](TfrmPhoneEdit* editor) {
        // Button 2 picks the kind that is saved as "TCP_IP" below.
        editor->TypeSelectButtons->button(2)->click();
        editor->DialNumEdit->setText("127.0.0.1");
        editor->CommentEdit->setText("Котельная");
        editor->OkButton->click();
    });
    window->Add->click();
    // No port was typed, yet the row shows and saves ":10001" after the address.
    EXPECT_EQ(Shown(window, 0), QStringList({"127.0.0.1:10001"}));
    EXPECT_EQ(Shown(window, 2), QStringList({"Котельная"}));
    // A newly added device starts out checked.
    EXPECT_EQ(Checks(window), (std::vector<bool>{true}));
    EXPECT_TRUE(window->List().Modified());

    window->Exit->click();  // the question's default is Yes
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text, "Вы хотите сохранить все изменения списка, произведенные Вами?");
    EXPECT_EQ(bridge.Messages()[0].caption, "ВЫХОД");
    EXPECT_TRUE(window->IsClosed());
    // The default Yes to the save question writes the list, with the editor's default operator,
    // hours and group.
    EXPECT_EQ(Saved("DialList"),
              (EntryList{{"TCP_IP", "127.0.0.1:10001", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}}));

    window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(window, 0), QStringList({"127.0.0.1:10001"}));
    EXPECT_EQ(Checks(window), (std::vector<bool>{true}));
}

// A hand-edited device list with an entry the window cannot show (an operator and a comment
// typed without quotes): the window shows the other, and a change saved on closing keeps it.
TEST_F(TelephonesTest, SavingTheDeviceListKeepsTheEntryItCannotShow) {
    const std::string unquoted = "MODEM,84951234567,Школа 5,0,1,Билайн Москва,0,24,Кернум,Общая";
    const std::filesystem::path file = folder.filePath("Lorvenix.INI").toStdString();
    // WriteWindowsIni writes the file text as given. I1 quotes its operator. I2 has an unquoted
    // operator and comment that contain spaces, and the window shows only the COM1 row.
    WriteWindowsIni(file, "[DialList]\nItemsNumber=2\nI1=DIRECT,COM1,К,0,1,\"Не важно\",0,24,Кернум,Общая\nI2=" +
                              unquoted + "\n");
    TfrmTelephones* window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Shown(window, 0), QStringList({"COM1"}));
    // Unchecking every row marks the list as changed, so closing it saves.
    window->OffAllButton->click();
    window->Exit->click();  // the question's default is Yes
    EXPECT_TRUE(window->IsClosed());
    // The saved entry has its check flag (field 4) set to 0, and only the shown entry is read
    // back.
    EXPECT_EQ(Saved("DialList"),
              (EntryList{{"DIRECT", "COM1", "К", "0", "0", "Не важно", "0", "24", "Кернум", "Общая"}}));
    // The raw I2 value is read directly with IniFile, bypassing list parsing, to show it was kept
    // exactly as written.
    EXPECT_EQ(platform::IniFile(file).ReadString("DialList", "I2", ""), unquoted);
}

TEST_F(TelephonesTest, CancelInTheClosingQuestionKeepsTheModemsAndNoDropsThem) {
    TfrmTelephones* window = Open(kModemListMode);
    ASSERT_NE(window, nullptr);
    WhenEditorShows<TfrmModemListEdit>([](TfrmModemListEdit* editor) {
        // In the modem editor, button 1 gives an address with a separate port field.
        editor->TypeSelectButtons->button(1)->click();
        editor->DialNumEdit->setText("127.0.0.1");
        editor->MaskPortNum->setText("4001");
        editor->CommentEdit->setText("Шлюз");
        editor->OkButton->click();
    });
    window->Add->click();
    EXPECT_EQ(Shown(window, 0), QStringList({"127.0.0.1:4001"}));

    // Answers are used one per box. Cancel to the save question keeps the window open with its new
    // row.
    bridge.Answer({platform::MessageResult::Cancel});
    window->Exit->click();
    EXPECT_FALSE(window->IsClosed());
    EXPECT_EQ(Shown(window, 0), QStringList({"127.0.0.1:4001"}));

    bridge.Answer({platform::MessageResult::No});
    window->Exit->click();
    EXPECT_TRUE(window->IsClosed());
    // No closes the window without saving, so the modem list (11 fields per entry) stays empty and
    // a reopened window shows nothing.
    EXPECT_TRUE(Saved("ModemList", 11).empty());
    window = Open(kModemListMode);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shown(window, 0).isEmpty());
}

TEST_F(TelephonesTest, TheFieldsOfARowAreDividedByDottedLinesInTheCaptionColour) {
    ASSERT_TRUE(Options->WriteList("DialList", {{"TCP_IP", "127.0.0.1:4001", "Котельная", "0", "1", "Не важно", "0",
                                                 "24", "Кернум", "Общая"}}));
    TfrmTelephones* window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    QTreeWidget* list = window->PhonesCheckList;
    // This test checks the colour of the row separators. The viewport is rendered to an image and
    // compared with the palette's active highlight colour.
    list->clearSelection();  // a selected row is filled with the same colour
    // The current item is also cleared, so no row is drawn as current.
    list->setCurrentItem(nullptr);
    const QImage image = list->viewport()->grab().toImage();
    const QRgb caption = list->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // The divider's dots at the left edge of a field's cell, and nowhere inside it.
    const auto dots = [&](int column, int offset) {
        const QRect cell = list->visualRect(list->model()->index(0, column));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) count += image.pixel(cell.left() + offset, y) == caption;
        return count;
    };
    for (int column : {1, 2}) {
        EXPECT_GT(dots(column, 0), 0) << "column " << column;
        EXPECT_EQ(dots(column, 20), 0) << "column " << column;
    }
    EXPECT_EQ(dots(0, 0), 0) << "no divider before the first field";
}

TEST_F(TelephonesTest, DuplicatesAreResolvedAtOpeningAndTheCheckBoxFollowsTheRules) {
    const Fields device{"DIRECT", "COM1", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
    Fields other = device;
    other[2] = "Школа";
    // Both entries have address COM1 and gateway 0 and differ only in their comment. On opening,
    // the list reports the pair as a duplicate.
    ASSERT_TRUE(Options->WriteList("CurDataList", {device, other}));
    TfrmTelephones* window = Open(kCurDataListMode);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(bridge.Messages().size(), 1u);
    // Checks that the text starts with "COM1:0\n". rfind from position 0 can only match at the
    // start.
    EXPECT_EQ(bridge.Messages()[0].text.rfind("COM1:0\n", 0), 0u);
    EXPECT_EQ(bridge.Messages()[0].caption, "Не допустимое дублирование");
    // The first of the pair is unchecked and the second stays checked.
    EXPECT_EQ(Checks(window), (std::vector<bool>{false, true}));

    window->PhonesCheckList->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The list is rebuilt once the check box's own signal has returned.
    EXPECT_TRUE(WaitFor([&] { return bridge.Messages().size() == 2; }));
    EXPECT_EQ(Checks(window), (std::vector<bool>{false, true}));
    // Only the last line of the refusal text is compared: the text after its final newline.
    EXPECT_EQ(bridge.Messages()[1].text.substr(bridge.Messages()[1].text.rfind('\n') + 1), "Невозможно включить прибор!");

    // The popup acts on the row under the pointer.
    const QRect second = window->PhonesCheckList->visualItemRect(window->PhonesCheckList->topLevelItem(1));
    // visualItemRect is in viewport coordinates. PopupAt uses that point to choose the row the
    // menu acts on.
    window->PopupAt(second.center());
    // The second action of the popup unchecks the row under the pointer.
    window->PopupMenu->actions()[1]->trigger();
    EXPECT_EQ(Checks(window), (std::vector<bool>{false, false}));

    window->DownButton->click();  // the focused first row goes down
    EXPECT_EQ(Shown(window, 2), QStringList({"Школа", "Котельная"}));
    window->Exit->click();
    EXPECT_TRUE(window->IsClosed());
    // Exit saves through the default Yes, so the moved "Школа" entry is first in the saved list.
    EXPECT_EQ(Saved("CurDataList")[0][2], "Школа");
}

// Current and All each open a separate current-values window.
TEST_F(TelephonesTest, CurrentValuesWindowsOpenedHereAreStoppedAtClosing) {
    const Fields device{"TCP_IP", "127.0.0.1:9", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
    ASSERT_TRUE(Options->WriteList("CurDataList", {device}));
    TfrmTelephones* window = Open(kCurDataListMode);
    ASSERT_NE(window, nullptr);
    window->Current->click();
    // QPointer becomes null if the window is deleted. The checks below therefore accept either
    // deleted or reported as closed.
    QPointer<TCurData> first = window->CurDataWindow();
    ASSERT_FALSE(first.isNull());
    window->All->click();
    QPointer<TCurData> second = window->CurDataWindow();
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);

    window->Exit->click();
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(!first || first->IsClosed());
    EXPECT_TRUE(!second || second->IsClosed());
    EXPECT_TRUE(bridge.Messages().empty());
}

// ---- the program's close meets the list window's own question ----

const Fields kCheckedDevice{"TCP_IP", "127.0.0.1:4001", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
const char* const kShutdownQuestion = "Вы действительно хотите закрыть программу?";
const char* const kSaveQuestion = "Вы хотите сохранить все изменения списка, произведенные Вами?";

// The wait box declares no meta-object of its own, so it is told from other widgets by its type.
bool WaitBoxShown(const TfrmMain& main) {
    for (const QWidget* widget : main.findChildren<QWidget*>())
        if (dynamic_cast<const TDelayForm*>(widget) && widget->isVisible()) return true;
    return false;
}

// "Отмена" to the list's save question during the shutdown keeps the program running with the
// changed list, as "Нет" to the shutdown question would. The question comes before any window is
// closed by the shutdown; a window that closes by itself meanwhile stays closed, and the columns
// come back as they would have without the shutdown.
TEST_F(TelephonesTest, CancelToTheSaveQuestionGivesTheShutdownUpAndKeepsTheChange) {
    // The watchdog limits the whole test to 120 seconds, so a deadlocked shutdown fails instead of
    // hanging.
    HangWatchdog watchdog(std::chrono::seconds(120));
    // Makes the shutdown's wait short, so the test runs quickly.
    main->SetShutdownWait(10, std::chrono::milliseconds(100));
    ASSERT_TRUE(Options->WriteList("DialList", {kCheckedDevice}));
    MyBaseForm* modems = main->OpenDeviceListWindow(kModemListMode);
    ASSERT_NE(modems, nullptr);
    auto* devices = qobject_cast<TfrmTelephones*>(main->OpenDeviceListWindow(kDeviceListMode));
    ASSERT_NE(devices, nullptr);
    // Unchecking the only device changes the list, so the shutdown reaches the list's save
    // question.
    devices->OffAllButton->click();
    ASSERT_EQ(Checks(devices), (std::vector<bool>{false}));

    // While the save question is open, the hook closes the modem window. The QPointer makes the
    // hook do nothing once that window is gone.
    bridge.WhileOpen([modems = QPointer<MyBaseForm>(modems)](const platform::MessageBoxRequest& request) {
        if (request.text == kSaveQuestion && modems) modems->CloseForm();
    });
    // Yes to the shutdown question, then Cancel to the list's save question.
    bridge.Answer({platform::MessageResult::Yes, platform::MessageResult::Cancel});
    main->close();
    // Clears the hook so later boxes do not run it.
    bridge.WhileOpen(nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(bridge.Texts(), (std::vector<std::string>{kShutdownQuestion, kSaveQuestion}))
        << "the question must not come back";
    // Only the device list is left. The modem window that closed during the question stays closed.
    EXPECT_EQ(main->OpenChildren(), (QList<MyBaseForm*>{devices}));
    EXPECT_TRUE(main->ButtonPanel->isVisible());
    EXPECT_EQ(Checks(devices), (std::vector<bool>{false}));
    EXPECT_TRUE(devices->List().Modified());
    // After Cancel the settings still hold the checked device, while the window keeps the
    // unchecked change.
    EXPECT_EQ(Saved("DialList"), EntryList{kCheckedDevice});
    EXPECT_FALSE(WaitBoxShown(*main));
    // New windows open again.
    MyBaseForm* another = main->OpenDeviceListWindow(kModemListMode);
    ASSERT_NE(another, nullptr);
    another->CloseForm();

    // Asked again, the person may still drop the change.
    bridge.Answer({platform::MessageResult::Yes, platform::MessageResult::No});
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Saved("DialList"), EntryList{kCheckedDevice});
}

// A window whose work does not end holds the shutdown past its bound. The list's own question
// is asked all the same before anything is stopped, and an answer that keeps the list ("Отмена",
// or "Да" with a save that fails) keeps the program as it was: both windows, the change, the
// lines and the work behind them.
TEST_F(TelephonesTest, TheListsAnswerHoldsWhenAnotherWindowsWorkOutlastsTheBound) {
    HangWatchdog watchdog(std::chrono::seconds(120));
    struct Case {
        const char* name;
        platform::MessageResult answer;
        bool saveFails;
    };
    for (const Case& keeping : {Case{"Отмена", platform::MessageResult::Cancel, false},
                                Case{"a save that fails", platform::MessageResult::Yes, true}}) {
        SCOPED_TRACE(keeping.name);
        // Set again on every pass, because each pass builds a new set of windows.
        main->SetShutdownWait(3, std::chrono::milliseconds(50));
        ASSERT_TRUE(Options->WriteList("DialList", {kCheckedDevice}));
        // FakeChild is created with the given value and shown as a child of the main window. It
        // holds the shutdown past its bound.
        auto* stubborn = new FakeChild(main.get(), 1 << 30);
        stubborn->ShowForm();
        auto* devices = qobject_cast<TfrmTelephones*>(main->OpenDeviceListWindow(kDeviceListMode));
        ASSERT_NE(devices, nullptr);
        devices->OffAllButton->click();
        // A socket held through the global port manager. Closing the program must not stop it
        // while its window stays open.
        Port* line = GlobalPortManager->GetSocket("127.0.0.1:1");
        ASSERT_NE(line, nullptr);

        // Yes to the shutdown, then the case's answer to the save question, then Ok for a box that
        // may follow.
        bridge.Answer({platform::MessageResult::Yes, keeping.answer, platform::MessageResult::Ok});
        std::optional<FileSizeLimit> diskFull;
        // The size limit applies only during close() and is lifted right after it, so Saved and
        // the next pass can write normally.
        if (keeping.saveFails) diskFull.emplace(16);
        main->close();
        diskFull.reset();

        ASSERT_TRUE(main->isVisible());
        ASSERT_EQ(main->OpenChildren(), (QList<MyBaseForm*>{stubborn, devices}));
        EXPECT_EQ(Checks(devices), (std::vector<bool>{false}));
        EXPECT_TRUE(devices->List().Modified());
        EXPECT_TRUE(devices->isEnabled()) << "the list is not the person's again";
        EXPECT_EQ(Saved("DialList"), EntryList{kCheckedDevice});
        // cancelCalls counts the cancellations sent to the fake child's work. Zero means its work
        // was left running.
        EXPECT_EQ(stubborn->cancelCalls, 0) << "work was stopped under a window that stays";
        EXPECT_FALSE(line->IsStopped()) << "a line was stopped under a window that stays";
        EXPECT_FALSE(WaitBoxShown(*main));

        // Releases the socket and deletes every child, so the next pass starts with an empty main
        // window.
        GlobalPortManager->ReleasePort(line);
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
    }
}

// The device list says what it found twice while it is being made; the program's close asked
// meanwhile waits until the window has been made, and then closes it with the program.
TEST_F(TelephonesTest, TheProgramsCloseDuringTheListsOpeningMessageWaitsForTheWindow) {
    HangWatchdog watchdog(std::chrono::seconds(120));
    main->SetShutdownWait(10, std::chrono::milliseconds(100));
    Fields other = kCheckedDevice;
    other[2] = "Школа";
    // Two entries with the same address make the window show a duplicate box while it is being
    // built.
    ASSERT_TRUE(Options->WriteList("DialList", {kCheckedDevice, other}));
    size_t shownWhileTheMessageWasOpen = 0;
    bridge.WhileOpen([&](const platform::MessageBoxRequest& request) {
        if (request.caption != "Не допустимое дублирование") return;
        // Queues the program's close and then handles pending events while the duplicate box is
        // open. The queued close therefore gets its chance to run inside the window's
        // construction.
        QTimer::singleShot(0, main.get(), [this] { main->close(); });
        // A modal box lets every pending event through until it is answered.
        QCoreApplication::processEvents();
        // Subtracts one so that the duplicate box itself is not counted. Any other box means the
        // shutdown started too early.
        shownWhileTheMessageWasOpen = bridge.Messages().size() - 1;
    });
    // Ok to the duplicate box, Yes to the shutdown question, No to the list's save question.
    bridge.Answer({platform::MessageResult::Ok, platform::MessageResult::Yes, platform::MessageResult::No});
    MyBaseForm* window = main->OpenDeviceListWindow(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shownWhileTheMessageWasOpen, 0u) << "the shutdown ran inside the window's constructor";
    // The close, delayed until the window existed, must still take place.
    EXPECT_TRUE(WaitFor([this] { return !main->isVisible(); })) << "the close was lost";
    const std::vector<std::string> texts = bridge.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], kShutdownQuestion);
}

// The program's close that reaches the list while its own save question is open is carried out
// once the person has answered, not inside the question, where the shutdown would wait for this
// very window.
TEST_F(TelephonesTest, TheProgramsCloseDuringTheSaveQuestionComesAfterTheAnswer) {
    HangWatchdog watchdog(std::chrono::seconds(120));
    main->SetShutdownWait(10, std::chrono::milliseconds(100));
    ASSERT_TRUE(Options->WriteList("DialList", {kCheckedDevice}));
    TfrmTelephones* window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);
    window->OffAllButton->click();
    size_t shownWhileTheQuestionWasOpen = 0;
    bridge.WhileOpen([&](const platform::MessageBoxRequest& request) {
        // Acts on the first save question only. After that the counter is no longer zero.
        if (request.text != kSaveQuestion || shownWhileTheQuestionWasOpen > 0) return;
        QTimer::singleShot(0, main.get(), [this] { main->close(); });
        QCoreApplication::processEvents();
        shownWhileTheQuestionWasOpen = bridge.Messages().size();
    });
    // Cancel to the first save question, Yes to the shutdown question, No to the save question the
    // shutdown asks again.
    bridge.Answer({platform::MessageResult::Cancel, platform::MessageResult::Yes, platform::MessageResult::No});
    window->Exit->click();
    // A count of one means that only the save question itself was shown while the queued close
    // could run.
    EXPECT_EQ(shownWhileTheQuestionWasOpen, 1u) << "the shutdown ran inside the question";
    EXPECT_TRUE(WaitFor([this] { return !main->isVisible(); })) << "the close was lost";
    EXPECT_EQ(bridge.Texts(), (std::vector<std::string>{kSaveQuestion, kShutdownQuestion, kSaveQuestion}));
    // The final No leaves the saved list as it was before the change.
    EXPECT_EQ(Saved("DialList"), EntryList{kCheckedDevice});
}

// The program's close asked while the list waits for its polling current-values window used to
// be carried out inside that wait, which could only end after it: the close must end in time.
TEST_F(TelephonesTest, TheProgramsCloseWhileTheListWaitsForItsCurrentValuesEnds) {
    HangWatchdog watchdog(std::chrono::seconds(120));
    sim::Simulator device(CurrentValuesMeter("1"), Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    // Pushes a two-second delay fault, so the poll is still running when the list is closed.
    device.Faults().Push(sim::Fault::Delay(std::chrono::seconds(2)), 1);
    ASSERT_TRUE(Options->WriteList("CurDataList", {{"TCP_IP", "127.0.0.1:" + std::to_string(device.TcpPort()), "Узел",
                                                    "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}}));
    TfrmTelephones* window = Open(kCurDataListMode);
    ASSERT_NE(window, nullptr);
    window->PhonesCheckList->setCurrentItem(window->PhonesCheckList->topLevelItem(0));
    window->Current->click();
    QPointer<TCurData> values = window->CurDataWindow();
    // Waits until the poll is actually running, so the list's Exit has to wait for it.
    ASSERT_TRUE(WaitFor([&] { return values && values->Cycle().PollRunning(); }));
    bridge.Answer({platform::MessageResult::Yes});
    // The close is queued before Exit, so it arrives while the list is waiting for its
    // current-values window.
    QTimer::singleShot(0, main.get(), [this] { main->close(); });
    window->Exit->click();
    EXPECT_TRUE(WaitFor([this] { return !main->isVisible(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(values.isNull() || values->IsClosed());
    // Every worker thread has unregistered by the time the program has closed.
    EXPECT_EQ(platform::WorkerRegister::Global().Count(), 0);
}

// Tells that a close reached a window, before the window itself sees it.
class CloseSeen final : public QObject {
public:
    // Set by the filter when a close event reaches the watched object. The filter returns false,
    // so the window still receives the event.
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) seen = true;
        return false;
    }
};

// The list waits for its polling current-values window when the program is closed, and its save
// question is asked ahead. The current-values window ends while the question is open: the
// list's waiting close asks nothing and frees nothing there, and is carried out after the
// answer, as the answer says. One question, and the list alive until its answer is acted on.
struct CloseAnswer {
    const char* name;
    platform::MessageResult answer;
    bool listChangeSaved;
    bool programCloses;
};

// Gives googletest the case name to print for a parameter, instead of raw bytes.
void PrintTo(const CloseAnswer& answer, std::ostream* out) { *out << answer.name; }

// The same fixture as TelephonesTest, run once for each save-question answer.
class ListClosingUnderItsQuestionTest : public TelephonesTest, public testing::WithParamInterface<CloseAnswer> {};

TEST_P(ListClosingUnderItsQuestionTest, TheWaitingCloseFollowsTheAnswer) {
    HangWatchdog watchdog(std::chrono::seconds(120));
    main->SetShutdownWait(10, std::chrono::milliseconds(100));
    sim::Simulator device(CurrentValuesMeter("1"), Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    device.Faults().Push(sim::Fault::Delay(std::chrono::seconds(2)), 1);
    const Fields entry{"TCP_IP", "127.0.0.1:" + std::to_string(device.TcpPort()), "Узел", "0", "1", "Не важно", "0",
                       "24", "Кернум", "Общая"};
    ASSERT_TRUE(Options->WriteList("CurDataList", {entry}));
    const QPointer<TfrmTelephones> list = Open(kCurDataListMode);
    ASSERT_FALSE(list.isNull());
    list->PhonesCheckList->setCurrentItem(list->PhonesCheckList->topLevelItem(0));
    list->Current->click();
    const QPointer<TCurData> values = list->CurDataWindow();
    ASSERT_TRUE(WaitFor([&] { return values && values->Cycle().PollRunning(); }));
    // Unchecking makes a change. Exit then has to wait for the poll and leaves the list open.
    list->OffAllButton->click();
    list->Exit->click();
    ASSERT_FALSE(list->IsClosed()) << "closed under a poll that still runs";

    CloseSeen closeSeen;
    list->installEventFilter(&closeSeen);
    bool questionSeen = false;
    bool closeReachedTheQuestion = false;
    bridge.WhileOpen([&](const platform::MessageBoxRequest& request) {
        // std::exchange sets questionSeen and returns its old value, so only the first save
        // question runs the body.
        if (request.text != kSaveQuestion || std::exchange(questionSeen, true)) return;
        // The poll ends, its window closes, and the list's waiting close comes, all inside the
        // open question.
        closeSeen.seen = false;
        // Inside the open question, waits until the list's waiting close has reached it. The
        // filter records the event before the list itself sees it.
        closeReachedTheQuestion = WaitFor([&] { return closeSeen.seen; });
    });
    const CloseAnswer& answer = GetParam();
    bridge.Answer({platform::MessageResult::Yes, answer.answer});
    bool closeReturned = false;
    // close() runs from the event loop, so the test measures whether it returns while its own
    // thread waits below.
    QTimer::singleShot(0, main.get(), [&] {
        main->close();
        closeReturned = true;
    });
    ASSERT_TRUE(WaitFor([&] { return closeReturned; }, std::chrono::seconds(60))) << "the close never came back";
    bridge.WhileOpen(nullptr);
    EXPECT_TRUE(closeReachedTheQuestion);
    // Exactly one save question. The waiting close that arrived under the question did not ask it
    // a second time.
    EXPECT_EQ(bridge.Texts(), (std::vector<std::string>{kShutdownQuestion, kSaveQuestion}))
        << "the question was asked again over itself";
    EXPECT_TRUE(!values || values->IsClosed());
    EXPECT_EQ(main->isVisible(), !answer.programCloses);
    Fields saved = entry;
    // Field 4, the check flag, was set to 0 by unchecking everything. It reaches the settings only
    // with Yes.
    if (answer.listChangeSaved) saved[4] = "0";
    EXPECT_EQ(Saved("CurDataList"), EntryList{saved});
    if (answer.programCloses) {
        EXPECT_TRUE(!list || list->IsClosed());
    } else {
        // "Отмена" keeps the list, its change, and the person's hand on it.
        ASSERT_FALSE(list.isNull());
        EXPECT_FALSE(list->IsClosed());
        EXPECT_TRUE(list->isEnabled());
        EXPECT_TRUE(list->List().Modified());
        EXPECT_EQ(main->OpenChildren(), (QList<MyBaseForm*>{list.data()}));
    }
    // Waits up to ten seconds for every worker thread to unregister.
    EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(10)));
}

// Yes and No close the program; Cancel keeps it open. The fourth argument names each case after
// its answer.
INSTANTIATE_TEST_SUITE_P(Answers, ListClosingUnderItsQuestionTest,
                         testing::Values(CloseAnswer{"Yes", platform::MessageResult::Yes, true, true},
                                         CloseAnswer{"No", platform::MessageResult::No, false, true},
                                         CloseAnswer{"Cancel", platform::MessageResult::Cancel, false, false}),
                         [](const testing::TestParamInfo<CloseAnswer>& info) { return std::string(info.param.name); });

TEST_F(TelephonesTest, ClosingMidPollStopsAndWaitsForEveryCurrentValuesWindow) {
    // Two meters that are slow to answer, so that both windows are inside a poll at the close.
    sim::Simulator first(CurrentValuesMeter("1"), Patience());
    sim::Simulator second(CurrentValuesMeter("2"), Patience());
    EntryList devices;
    for (sim::Simulator* device : {&first, &second}) {
        ASSERT_TRUE(device->StartTcp()) << device->Error();
        // Each meter's reply is delayed by three seconds, so both windows are polling when the
        // list closes.
        device->Faults().Push(sim::Fault::Delay(std::chrono::seconds(3)), 1);
        devices.push_back({"TCP_IP", "127.0.0.1:" + std::to_string(device->TcpPort()), "Узел", "0", "1", "Не важно",
                           "0", "24", "Кернум", "Общая"});
    }
    ASSERT_TRUE(Options->WriteList("CurDataList", devices));
    TfrmTelephones* window = Open(kCurDataListMode);
    ASSERT_NE(window, nullptr);
    QList<QPointer<TCurData>> opened;
    for (int row : {0, 1}) {
        window->PhonesCheckList->setCurrentItem(window->PhonesCheckList->topLevelItem(row));
        window->Current->click();
        ASSERT_NE(window->CurDataWindow(), nullptr);
        opened.append(window->CurDataWindow());
    }
    ASSERT_TRUE(WaitFor([&] { return opened[0] && opened[0]->Cycle().PollRunning() && opened[1] &&
                                     opened[1]->Cycle().PollRunning(); }));

    // Nothing waits in a loop of its own: the list closes once the last of them has gone.
    const QPointer<TfrmTelephones> list(window);
    window->Exit->click();
    // The list does not close while its windows are still polling. It is closed later from the
    // event loop, so the test waits without a loop of its own.
    EXPECT_FALSE(window->IsClosed()) << "closed under polls that still run";
    // Closed, it frees itself from the event loop.
    ASSERT_TRUE(WaitFor([&] { return !list || list->IsClosed(); }));
    for (const QPointer<TCurData>& curData : opened) EXPECT_TRUE(!curData || curData->IsClosed());
    if (list) {
        // Once closed, the list no longer refers to a current-values window.
        EXPECT_EQ(list->CurDataWindow(), nullptr);
    }
    // Every poll thread has sent its last event, so the windows go with the next deletions.
    EXPECT_TRUE(WaitFor([&] {
        // Runs pending deleteLater calls on each try until both windows are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return opened[0].isNull() && opened[1].isNull();
    }));
    EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(10)));
    EXPECT_TRUE(bridge.Messages().empty());
}

TEST_F(TelephonesTest, TheCurrentValuesWindowOpensInFrontOfTheList) {
    const Fields device{"TCP_IP", "127.0.0.1:9", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
    ASSERT_TRUE(Options->WriteList("CurDataList", {device}));
    // The main window is activated first, so the MDI area's stacking order follows the windows as
    // they open.
    main->activateWindow();
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "Текущий" : "Включенные");
        TfrmTelephones* window = Open(kCurDataListMode);
        ASSERT_NE(window, nullptr);
        window->PhonesCheckList->setCurrentItem(window->PhonesCheckList->topLevelItem(0));
        (current ? window->Current : window->All)->click();
        QCoreApplication::processEvents();
        ASSERT_NE(window->CurDataWindow(), nullptr);
        // In StackingOrder the last sub-window is the topmost, and it must be the frame just
        // opened.
        const QList<QMdiSubWindow*> stack = main->ChildArea()->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stack.isEmpty());
        EXPECT_EQ(stack.last(), window->CurDataWindow()->Frame()) << "the list window covers what was opened";
        window->Exit->click();
        ASSERT_TRUE(window->IsClosed());
    }
}

TEST_F(TelephonesTest, AllWithNoCheckedDeviceSaysSo) {
    // Field 4 is 0, so the only device is unchecked.
    Fields device{"TCP_IP", "127.0.0.1:9", "Котельная", "0", "0", "Не важно", "0", "24", "Кернум", "Общая"};
    ASSERT_TRUE(Options->WriteList("CurDataList", {device}));
    TfrmTelephones* window = Open(kCurDataListMode);
    ASSERT_NE(window, nullptr);
    window->All->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text, "Ни один прибор не выбран");
    // All with nothing checked shows a message and opens no window.
    EXPECT_EQ(window->CurDataWindow(), nullptr);
}

TEST_F(TelephonesTest, SearchSelectsAMatchAndToCurrentCopiesTheSelectedDevices) {
    EntryList devices;
    for (const char* address : {"127.0.0.1:1", "127.0.0.1:2", "127.0.0.1:3"})
        devices.push_back({"TCP_IP", address, std::string("Узел ") + address, "0", "1", "Не важно", "0", "24",
                           "Кернум", "Общая"});
    // Only the third device's comment contains the search text.
    devices[2][2] = "Котельная";
    ASSERT_TRUE(Options->WriteList("DialList", devices));
    TfrmTelephones* window = Open(kDeviceListMode);
    ASSERT_NE(window, nullptr);

    window->SearchEdit->setText("Котел");
    window->SearchDownButton->click();
    EXPECT_EQ(window->PhonesCheckList->indexOfTopLevelItem(window->PhonesCheckList->currentItem()), 2);
    window->SearchEdit->setText("нет такого");
    // When the search finds nothing, the current row stays at 2.
    window->SearchUpButton->click();
    EXPECT_EQ(window->PhonesCheckList->indexOfTopLevelItem(window->PhonesCheckList->currentItem()), 2);

    window->PhonesCheckList->selectAll();
    // Yes to the copy question. A confirmation box follows it.
    bridge.Answer({platform::MessageResult::Yes});
    window->ToCurrentList->click();
    const std::vector<platform::MessageBoxRequest> messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].caption, "В текущие");
    EXPECT_EQ(messages[1].text, "Добавлено в список диспетчеризации");
    const EntryList copied = Saved("CurDataList");
    ASSERT_EQ(copied.size(), 3u);
    // The copied entries arrive in the reverse order of the rows: the third row first, the first
    // row last.
    EXPECT_EQ(copied[0][1], "127.0.0.1:3");
    EXPECT_EQ(copied[2][1], "127.0.0.1:1");
    // Copying into the current-data list leaves the device list itself unmodified.
    EXPECT_FALSE(window->List().Modified()) << "the device list itself is not changed";
}

}  // namespace
