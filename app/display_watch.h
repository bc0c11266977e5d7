#pragma once
// The program and its X display: started without one, it says so in one line instead of Qt's
// plugin failure; and when the X server destroys its main window outright (not a close asked by
// the window manager, which the window answers itself), the program ends instead of running on
// with no window.

#include <QAbstractNativeEventFilter>
#include <functional>

// Call before the application object is made: a failure to reach a display while it is made
// then ends the process with exit code 3 and one line on standard error.
void ExpectDisplay();
// Call once the application object exists: messages held meanwhile are passed on.
void DisplayReached();

inline constexpr const char* kNoDisplayText =
    "Лорвеникс: нет X-дисплея (переменная DISPLAY пуста или X-сервер недоступен). Запустите программу "
    "в графическом сеансе, через ssh -X или под xvfb-run.";

// Watches the X events for the destruction of one window.
class WindowDestroyedWatch final : public QAbstractNativeEventFilter {
public:
    WindowDestroyedWatch(std::function<unsigned long()> windowId, std::function<void()> onDestroyed)
        : windowId_(std::move(windowId)), onDestroyed_(std::move(onDestroyed)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<unsigned long()> windowId_;
    std::function<void()> onDestroyed_;
};
