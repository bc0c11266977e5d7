#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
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
    BoxAnswerer(QMessageBox::StandardButton press, SeenBox& seen) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, press, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen.shown = true;
            seen.text = box->text();
            seen.caption = box->windowTitle();
            seen.icon = box->icon();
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
    ASSERT_TRUE(InstallQtTranslations()) << "qt6-translations-l10n gives Qt's buttons in Russian";
    QtUiBridge bridge;
    SeenBox seen;
    BoxAnswerer answerer(QMessageBox::No, seen);
    std::atomic<bool> done{false};
    platform::MessageResult answer = platform::MessageResult::Yes;
    std::thread::id ranOn;
    std::thread worker([&] {
        answer = platform::ShowMessage("Вы действительно хотите закрыть программу?", "Завершение программы",
                                       platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                       platform::MessageResult::No);
        platform::RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    const bool finished = RunUntil(done, 5s);
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(answer, platform::MessageResult::No);
    EXPECT_EQ(ranOn, std::this_thread::get_id()) << "the function ran on the window thread";
    EXPECT_EQ(seen.text.toStdString(), "Вы действительно хотите закрыть программу?");
    EXPECT_EQ(seen.caption.toStdString(), "Завершение программы");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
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
    };
    for (const auto& example : cases) {
        SeenBox seen;
        BoxAnswerer answerer(example.press, seen);
        const auto answer = platform::ShowMessage("текст", "ОШИБКА ВВОДА", example.icon, example.buttons,
                                                  example.defaultButton);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.icon, example.shownIcon);
        EXPECT_EQ(seen.caption.toStdString(), "ОШИБКА ВВОДА");
        EXPECT_EQ(answer, example.answer);
    }
}

TEST(QtUiBridge, TellsTheWindowThreadFromAWorker) {
    QtUiBridge bridge;
    EXPECT_TRUE(platform::IsUiThread());
    bool onWorker = true;
    std::thread([&] { onWorker = platform::IsUiThread(); }).join();
    EXPECT_FALSE(onWorker);
}
