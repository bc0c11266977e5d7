/*
 * Tests QtUiBridge with real QMessageBox windows. A box asked for from a worker thread is shown on
 * the window thread and its answer goes back to the worker. A box asked for on the window thread
 * is shown directly, with the mapped icon, and returns the pressed button. A Yes/No question
 * ignores both a close request and Escape. IsUiThread tells the window thread from a worker.
 * BoxAnswerer polls for the active modal box, copies what it shows into a SeenBox and presses a
 * chosen button; RunUntil keeps the window thread's event loop turning while a worker waits.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/qt_translations.h"
#include "app/qt_ui_bridge.h"

namespace {

using namespace std::chrono_literals;

struct SeenBox {
    QString text, caption, defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool shown = false;
};

// Watches for the modal message box, notes what it shows and presses one of its buttons.
class BoxAnswerer {
public:
    // The SeenBox is held by reference, so it must outlive the answerer; each test declares it
    // first.
    BoxAnswerer(QMessageBox::StandardButton press, SeenBox& seen) {
        timer_.setInterval(5);
        // The timer fires inside the box's own modal loop, because that loop also serves timers,
        // and so it can answer a box that blocks the caller.
        QObject::connect(&timer_, &QTimer::timeout, [this, press, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen.shown = true;
            seen.text = box->text();
            seen.caption = box->windowTitle();
            seen.icon = box->icon();
            // A box may have no default button; an empty text is then recorded.
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
            box->button(press)->click();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Runs the event loop until done is set or the bound passes.
bool RunUntil(const std::atomic<bool>& done, std::chrono::milliseconds bound) {
    // Checks every 2 ms whether done is set and leaves the loop when it is. The single-shot quits
    // the loop once the bound passes. The return value is done as it stands after the loop, so
    // false means the bound ran out.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done) loop.quit();
    });
    check.start(2);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
    return done;
}

}  // namespace

TEST(QtUiBridge, AWorkerWaitsForItsBoxOnTheWindowThreadAndGetsTheAnswer) {
    // The button texts checked below, such as "&Нет", are in Russian only when Qt's translations
    // load.
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n gives Qt's buttons in Russian";
    QtUiBridge bridge;
    SeenBox seen;
    BoxAnswerer answerer(QMessageBox::No, seen);
    std::atomic<bool> done{false};
    // Starts as Yes, so that a No afterwards can only have come from the pressed button.
    platform::MessageResult answer = platform::MessageResult::Yes;
    std::thread::id ranOn;
    std::thread worker([&] {
        answer = platform::ShowMessage("Вы действительно хотите закрыть программу?", "Завершение программы",
                                       platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                       platform::MessageResult::No);
        platform::RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    // The window thread must run its event loop here; the worker's box and function are served on
    // that thread while the worker waits.
    const bool finished = RunUntil(done, 5s);
    // The thread is joined before any ASSERT can leave the test, because destroying a joinable
    // std::thread calls std::terminate.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(answer, platform::MessageResult::No);
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "the function ran on the window thread";
    EXPECT_EQ(seen.text.toStdString(), "Вы действительно хотите закрыть программу?");
    EXPECT_EQ(seen.caption.toStdString(), "Завершение программы");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // The default is the No button; '&' marks the button's shortcut letter.
    EXPECT_EQ(seen.defaultButton.toStdString(), "&Нет");
    EXPECT_EQ(seen.buttons.size(), 2);
}

TEST(QtUiBridge, OnTheWindowThreadTheBoxIsShownDirectly) {
    QtUiBridge bridge;
    const struct {
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
        platform::MessageResult defaultButton;
        QMessageBox::StandardButton press;
        QMessageBox::Icon shownIcon;
        platform::MessageResult answer;
    } cases[] = {
        {platform::MessageIcon::Error, platform::MessageButtons::Ok, platform::MessageResult::Ok, QMessageBox::Ok,
         QMessageBox::Critical, platform::MessageResult::Ok},
        {platform::MessageIcon::Information, platform::MessageButtons::OkCancel, platform::MessageResult::Ok,
         QMessageBox::Cancel, QMessageBox::Information, platform::MessageResult::Cancel},
        {platform::MessageIcon::Question, platform::MessageButtons::YesNo, platform::MessageResult::No,
         QMessageBox::Yes, QMessageBox::Question, platform::MessageResult::Yes},
        {platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel, platform::MessageResult::Yes,
         QMessageBox::Cancel, QMessageBox::Question, platform::MessageResult::Cancel},
        {platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel, platform::MessageResult::Yes,
         QMessageBox::No, QMessageBox::Question, platform::MessageResult::No},
    };
    // Error maps to the Critical icon, and the answer is always the pressed button, never the
    // default, as the YesNo case with default No shows.
    for (const auto& example : cases) {
        SeenBox seen;
        BoxAnswerer answerer(example.press, seen);
        // On the window thread the call shows the box modally and returns only after the
        // answerer's press.
        const auto answer = platform::ShowMessage("текст", "ОШИБКА ВВОДА", example.icon, example.buttons,
                                                  example.defaultButton);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.icon, example.shownIcon);
        EXPECT_EQ(seen.caption.toStdString(), "ОШИБКА ВВОДА");
        EXPECT_EQ(answer, example.answer);
    }
}

// A question of "Да" and "Нет" is answered by one of its two buttons only, as the system's own
// question boxes are: a close request that reaches it (a window manager's, one meant for another
// window) or Escape gets no answer out of it, so nothing but the person's press stands for the
// answer, and "Да" to the program's close cannot be lost to a stray close.
TEST(QtUiBridge, AYesNoQuestionIsAnsweredByItsButtonsOnly) {
    QtUiBridge bridge;
    int tries = 0;
    bool closeButtonOffered = true;
    QTimer poke;
    poke.setInterval(5);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        closeButtonOffered = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        // Each try is looked at on the next tick: the box is still the open one, or it is gone.
        if (tries == 0) {
            box->close();
        } else if (tries == 1) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->button(QMessageBox::Yes)->click();
        }
        ++tries;
    });
    poke.start();
    const auto answer = platform::ShowMessage("Вы действительно хотите закрыть программу?", "Завершение программы",
                                              platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                              platform::MessageResult::No);
    EXPECT_EQ(answer, platform::MessageResult::Yes);
    // Three tries means the box was still open after the close request and after Escape.
    EXPECT_EQ(tries, 3) << "the box went before its button was pressed";
    // The box's window flags do not offer a close button.
    EXPECT_FALSE(closeButtonOffered);
}

TEST(QtUiBridge, TellsTheWindowThreadFromAWorker) {
    QtUiBridge bridge;
    EXPECT_TRUE(platform::IsUiThread());
    bool onWorker = true;
    // The thread is joined at once, so onWorker is read only after the worker has written it.
    std::thread([&] { onWorker = platform::IsUiThread(); }).join();
    EXPECT_FALSE(onWorker);
}
