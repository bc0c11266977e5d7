#include "app/qt_ui_bridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>

#include "app/nested_events.h"

namespace {

QMessageBox::Icon BoxIcon(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Error: return QMessageBox::Critical;
        case platform::MessageIcon::Warning: return QMessageBox::Warning;
        case platform::MessageIcon::Information: return QMessageBox::Information;
        case platform::MessageIcon::Question: return QMessageBox::Question;
        case platform::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(platform::MessageButtons buttons) {
    switch (buttons) {
        case platform::MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case platform::MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case platform::MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case platform::MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton BoxButton(platform::MessageResult result) {
    switch (result) {
        case platform::MessageResult::Cancel: return QMessageBox::Cancel;
        case platform::MessageResult::Yes: return QMessageBox::Yes;
        case platform::MessageResult::No: return QMessageBox::No;
        case platform::MessageResult::Ok: break;
    }
    return QMessageBox::Ok;
}

// A box closed without a button (Escape, the title bar) answers as its refusing button would;
// a question of "Да" and "Нет" cannot be closed so.
platform::MessageResult Answer(int clicked, platform::MessageButtons buttons) {
    switch (clicked) {
        case QMessageBox::Yes: return platform::MessageResult::Yes;
        case QMessageBox::No: return platform::MessageResult::No;
        case QMessageBox::Ok: return platform::MessageResult::Ok;
        case QMessageBox::Cancel: return platform::MessageResult::Cancel;
        default: break;
    }
    switch (buttons) {
        case platform::MessageButtons::YesNo: return platform::MessageResult::No;
        case platform::MessageButtons::OkCancel:
        case platform::MessageButtons::YesNoCancel: return platform::MessageResult::Cancel;
        case platform::MessageButtons::Ok: break;
    }
    return platform::MessageResult::Ok;
}

// A question of "Да" and "Нет" has no way out but its two buttons, as the system's own question
// boxes have none: a close request that reaches it (a window manager's close button, a close
// meant for the window below) or Escape would otherwise answer "Нет" for the person, who may be
// about to press "Да" and would see the box vanish under the pointer.
class MessageBox final : public QMessageBox {
public:
    explicit MessageBox(const platform::MessageBoxRequest& request)
        : QMessageBox(BoxIcon(request.icon), QString::fromStdString(request.caption),
                      QString::fromStdString(request.text), BoxButtons(request.buttons),
                      QApplication::activeWindow()),
          buttonsOnly_(request.buttons == platform::MessageButtons::YesNo) {
        setDefaultButton(BoxButton(request.defaultButton));
        // The window manager offers only what the hints name once they are customised.
        if (buttonsOnly_) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    // A button's press ends the box without a close event; only a close from outside comes here.
    void closeEvent(QCloseEvent* event) override {
        if (buttonsOnly_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (buttonsOnly_ && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }

private:
    const bool buttonsOnly_;
};

platform::MessageResult ShowBox(const platform::MessageBoxRequest& request) {
    MessageBox box(request);
    // Whoever waits for the answer, a handler or a worker, is still below on the stack; the
    // program's close waits until the box is answered.
    nested_events::HandlerScope handler;
    return Answer(box.exec(), request.buttons);
}

}  // namespace

QtUiBridge::QtUiBridge() { platform::SetUiBridge(this); }

QtUiBridge::~QtUiBridge() { platform::SetUiBridge(nullptr); }

platform::MessageResult QtUiBridge::ShowMessage(const platform::MessageBoxRequest& request) {
    platform::MessageResult answer = request.defaultButton;
    RunOnUiThread([&] { answer = ShowBox(request); });
    return answer;
}

void QtUiBridge::RunOnUiThread(const std::function<void()>& function) {
    if (QThread::currentThread() == thread()) {
        function();
        return;
    }
    QMetaObject::invokeMethod(this, [&function] { function(); }, Qt::BlockingQueuedConnection);
}

bool QtUiBridge::IsUiThread() { return QThread::currentThread() == thread(); }
