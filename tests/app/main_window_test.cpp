/*
 * Tests the main window against fake child windows. It checks button stacking for each combination
 * of settings, the fixed geometry, hiding the panels while a child is open, and the archiver
 * question asked through a recording bridge. It also covers child frames that cannot move, close
 * reports to openers, which window comes forward after a close, the About label and box, and the
 * wait box. The fixture builds new globals and a new main window for each test; TearDown puts back
 * the four button settings and deletes any frames still open before the main window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWindow>
#include <memory>

#include "app/about_box.h"
#include "app/caption_button.h"
#include "app/delay_form.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/no_move_sub_window.h"
#include "fake_windows.h"
#include "storage/global_settings.h"
#include "support/recording_ui_bridge.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
        main = std::make_unique<TfrmMain>(folder.path() + "/", windows.Makers());
        main->show();
    }
    void TearDown() override {
        // The stacking test changes these four globals, so they go back to true for the tests that
        // follow.
        OnOneDevice = OnArchivator = OnDialList = OnCurrentDataList = true;
        // Deletes the frames of children still open before the main window that holds their area
        // is destroyed.
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
        main.reset();
    }

    QTemporaryDir folder;
    RecordingUiBridge bridge;
    WindowRequests windows;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(MainWindowTest, ActivityButtonsStackWithoutGapsForEveryCombinationOfSettings) {
    // Each bit of flags turns on one setting, so all 16 combinations are tried. For flags 5,
    // direct connect sits at 12 and the dial list at 68, and the other two buttons are hidden.
    for (int flags = 0; flags < 16; ++flags) {
        SCOPED_TRACE(flags);
        OnOneDevice = flags & 1;
        OnArchivator = flags & 2;
        OnDialList = flags & 4;
        OnCurrentDataList = flags & 8;
        main->ArrangeMainButtons();
        int expectedTop = 12;
        int bit = 1;
        for (CaptionButton* button :
             {main->btnDirectConnect, main->btnArchivator, main->btnDialList, main->btnCurrentDataList}) {
            const bool shown = flags & bit;
            EXPECT_EQ(!button->isHidden(), shown) << button->text().toStdString();
            if (shown) {
                EXPECT_EQ(button->y(), expectedTop) << button->text().toStdString();
                expectedTop += 56;
            }
            bit <<= 1;
        }
        EXPECT_FALSE(main->btnSetup->isHidden());
        // Setup and the About label keep fixed places, however many activity buttons show above
        // them.
        EXPECT_EQ(main->btnSetup->y(), 364);
        EXPECT_FALSE(main->AboutLabel->isHidden());
        EXPECT_EQ(main->AboutLabel->y(), 410);
    }
}

TEST_F(MainWindowTest, LayoutOfTheWindow) {
    EXPECT_EQ(main->windowTitle().toStdString(), "Лорвеникс");
    EXPECT_EQ(main->size(), QSize(774, 564));
    EXPECT_EQ(main->statusBar()->height(), 19);
    EXPECT_EQ(main->HeadImage->geometry(), QRect(0, 0, 774, 92));
    EXPECT_FALSE(main->HeadImage->pixmap().isNull()) << "the header picture is compiled in";
    // The panel height is the window height minus the header and the status bar: 564 - 92 - 19 =
    // 453.
    EXPECT_EQ(main->ButtonPanel->geometry(), QRect(0, 92, 145, 564 - 92 - 19));
    // The options column starts at x 143, overlapping the 145-wide button column by 2 pixels.
    EXPECT_EQ(main->OptionsPanel->geometry(), QRect(143, 92, 145, 564 - 92 - 19));
    EXPECT_TRUE(main->OptionsPanel->isHidden());
    EXPECT_EQ(main->btnDialList->text().toStdString(), "Опрос приборов  по списку");
    EXPECT_EQ(main->btnSetup->text().toStdString(), " Установки");
    // The hint of the control under the pointer shows in the status bar.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(main->btnCurrentDataList, &enter);
    EXPECT_EQ(main->statusBar()->currentMessage().toStdString(),
              "Выберите этот пункт, если требуется диспетчеризация нескольких приборов в реальном времени.");
}

TEST_F(MainWindowTest, ButtonsWhoseWindowIsMissingAreLeftOut) {
    // With no makers at all, every button that would open a child window is hidden, and only Setup
    // stays.
    TfrmMain bare(folder.path() + "/", ChildWindowMakers{});
    for (CaptionButton* button : {bare.btnDirectConnect, bare.btnArchivator, bare.btnDialList,
                                  bare.btnCurrentDataList, bare.btnEditDialList, bare.GroupListButton,
                                  bare.ModemListButton, bare.OperatorListButton, bare.MainOptionsButton, bare.ArchSet})
        EXPECT_TRUE(button->isHidden()) << button->text().toStdString();
    EXPECT_FALSE(bare.btnSetup->isHidden());
}

TEST_F(MainWindowTest, ColumnsHideWhileAChildIsOpenAndComeBackAsTheyWere) {
    for (bool optionsShown : {false, true}) {
        SCOPED_TRACE(optionsShown);
        // Setup toggles the options column, so it is clicked only when the column's state differs
        // from this pass's.
        if (main->OptionsPanelShown != optionsShown) main->btnSetup->click();
        EXPECT_EQ(main->OptionsPanel->isHidden(), !optionsShown);

        main->btnDirectConnect->click();
        ASSERT_FALSE(windows.made.empty());
        FakeChild* child = windows.made.back();
        // Direct connect asks for a reading window with connect type 5; the archiver button below
        // asks for type 4.
        EXPECT_EQ(windows.requests.back().connectType, 5);
        EXPECT_TRUE(main->ButtonPanel->isHidden());
        EXPECT_TRUE(main->OptionsPanel->isHidden());
        // The child fills the working area: 4 pixels short of the client area and the status bar.
        EXPECT_EQ(child->Frame()->geometry(), QRect(0, 0, 774 - 4, 564 - 19 - 4));

        // Closed by its frame or from inside, the window goes with its frame.
        ASSERT_TRUE(optionsShown ? child->close() : child->CloseForm());
        EXPECT_FALSE(main->ButtonPanel->isHidden());
        EXPECT_EQ(main->OptionsPanel->isHidden(), !optionsShown);
        // The frame is freed by a deferred delete, which must be sent before the sub-window list
        // can be empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main->ChildArea()->subWindowList().isEmpty()) << "a closed child frees itself";
    }
}

TEST_F(MainWindowTest, ArchiverButtonOpensTheReadingWindowOnlyWhenTheArchiverIsConnected) {
    // Answers No and then Yes. Only the Yes leads to a window request, so one question went
    // unanswered by a window.
    for (auto answer : {platform::MessageResult::No, platform::MessageResult::Yes}) {
        bridge.Answer(answer);
        main->btnArchivator->click();
    }
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Архиватор уже подключен к компьютеру?");
    EXPECT_EQ(messages[0].caption, "Архиватор");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(messages[0].defaultButton, platform::MessageResult::No);
    ASSERT_EQ(windows.requests.size(), 1u);
    EXPECT_EQ(windows.requests[0].connectType, 4);
}

TEST_F(MainWindowTest, AChildHasNoTitleButtonsAndCannotBeMovedButCanBeResized) {
    main->btnDialList->click();
    ASSERT_EQ(windows.made.size(), 1u);
    NoMoveSubWindow* frame = windows.made[0]->Frame();
    // Its title bar has no buttons: it closes only through its own controls.
    const Qt::WindowFlags flags = frame->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
        EXPECT_FALSE(flags.testFlag(button)) << button;
    }
    // Moving the frame is undone and it stays at the area's corner, while a resize is kept; moving
    // the main window does not shift the frame inside it either.
    frame->move(40, 30);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    frame->resize(300, 200);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 300, 200));
    main->move(main->pos() + QPoint(10, 10));
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, AChildReportsItsCloseOnceAndNeverToAGoneOrClosedOpener) {
    auto* opener = new FakeChild(main.get());
    auto* child = new FakeChild(opener);
    ASSERT_TRUE(child->CloseForm());
    // A second close of the same window adds no second report to the opener.
    child->CloseForm();
    ASSERT_EQ(opener->childClosedCalls.size(), 1u);
    EXPECT_EQ(opener->childClosedCalls[0], std::make_pair(static_cast<MyBaseForm*>(child), 0));

    // The opener closes and goes first: its child must not call it any more.
    auto* orphan = new FakeChild(opener);
    ASSERT_TRUE(opener->CloseForm());
    EXPECT_EQ(opener->childClosedCalls.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the opener has been deleted, the child no longer points to it and closes without
    // calling it.
    EXPECT_EQ(orphan->ParentForm(), nullptr);
    EXPECT_TRUE(orphan->CloseForm());
}

// Three windows opened in turn, each from the one before, as the poll window opens the reading
// window and that one the current values: closing the top one brings forward the one it was
// opened from, whether it closes from inside or by its frame, and a modal dialog of a window
// leaves that window in front when it closes.
TEST_F(MainWindowTest, AClosingWindowBringsBackTheWindowUsedBeforeIt) {
    main->btnDialList->click();
    ASSERT_EQ(windows.made.size(), 1u);
    FakeChild* poll = windows.made[0];
    auto* reading = new FakeChild(poll);
    reading->ShowForm();
    auto* values = new FakeChild(reading);
    values->ShowForm();
    QMdiArea* area = main->ChildArea();
    // A window counts as in front only if it is both the active sub-window and the top of the
    // stacking order.
    const auto inFront = [&](const MyBaseForm* window) {
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        return area->activeSubWindow() == window->Frame() && !stack.isEmpty() && stack.back() == window->Frame();
    };
    ASSERT_TRUE(inFront(values));

    QDialog question(values);
    question.setModal(true);
    // Accepts the dialog from the event loop that exec starts, so exec returns without anyone
    // clicking.
    QTimer::singleShot(0, &question, &QDialog::accept);
    question.exec();
    // Lets the reactivation that follows the close run before checking which window is in front.
    QCoreApplication::processEvents();
    EXPECT_TRUE(inFront(values)) << "after its modal dialog";

    ASSERT_TRUE(values->CloseForm());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inFront(reading)) << "after the current values closed from inside";

    ASSERT_TRUE(reading->Frame()->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(inFront(poll)) << "after the reading window closed by its frame";
}

TEST_F(MainWindowTest, AboutLabelTurnsRedUnderThePointerAndWhiteAgain) {
    const auto colour = [&] { return main->AboutLabel->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(Qt::white));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(main->AboutLabel, &enter);
    EXPECT_EQ(colour(), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(main->AboutLabel, &leave);
    EXPECT_EQ(colour(), QColor(Qt::white));
    QApplication::sendEvent(main->AboutLabel, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A pointer move over the button column also turns the label white, even without a Leave
    // event.
    QApplication::sendEvent(main->ButtonPanel, &move);
    EXPECT_EQ(colour(), QColor(Qt::white));

    // A click shows the About box modally; its Ok turns the label white again.
    QApplication::sendEvent(main->AboutLabel, &enter);
    bool boxShown = false;
    // Runs inside the modal loop the click starts: it records whether the box is showing and
    // presses its Ok, so exec can return.
    QTimer::singleShot(0, [&] {
        boxShown = AboutBox && AboutBox->isVisible();
        if (AboutBox) AboutBox->Button1->click();
    });
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(main->AboutLabel, &click);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(colour(), QColor(Qt::white));
}

// The box's "Ok" turns white the label of the window that opened it, not of whichever main
// window the program's global names.
TEST_F(MainWindowTest, AboutBoxOkTurnsItsOpenersLabelWhite) {
    // A second main window exists so the test can tell whose label the box's Ok turns white.
    TfrmMain other(folder.path() + "/", ChildWindowMakers{});
    const auto colour = [](const TfrmMain& window) { return window.AboutLabel->palette().color(QPalette::WindowText); };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(main->AboutLabel, &enter);
    ASSERT_EQ(colour(*main), QColor(Qt::red));
    // The box is modal, so its Ok is pressed from a timer that runs inside the box's loop.
    QTimer::singleShot(0, [] {
        if (AboutBox) AboutBox->Button1->click();
    });
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(main->AboutLabel, &click);
    EXPECT_EQ(colour(*main), QColor(Qt::white));
}

}  // namespace

namespace {

// The person waits: a window manager's close does not take the box away, the shutdown's does.
TEST_F(MainWindowTest, TheWaitBoxSitsInTheMiddleOfItsOwnerAndFreesItselfOnlyWhenDismissed) {
    QPointer<TDelayForm> box = new TDelayForm(main.get());
    box->show();
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(box->size(), QSize(277, 81));
    // The box is centred in integer pixels: 774/2 - 277/2 = 249 across and 564/2 - 81/2 = 242 down
    // from the owner's corner.
    EXPECT_EQ(box->pos(), origin + QPoint(774 / 2 - 277 / 2, 564 / 2 - 81 / 2));
    EXPECT_TRUE(box->KeepsFocus());
    ASSERT_NE(box->windowHandle(), nullptr);
    // Neither the window handle's close nor the widget's close removes the box; both are refused.
    EXPECT_FALSE(box->windowHandle()->close());
    EXPECT_FALSE(box->close());
    // Even after deferred deletes are sent, the box is still alive, visible and holding focus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->KeepsFocus());
    // Only Dismiss lets the box go, and its deferred delete clears the QPointer.
    box->Dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

}  // namespace
