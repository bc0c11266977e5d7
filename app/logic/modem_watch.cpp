/*
 * Maps each modem-line state to what the reading window shows and does, decides how a call end is
 * taken down, and steps the connection picture per connection kind.
 */
#include "app/logic/modem_watch.h"

#include "app/logic/read_window_layout.h"
#include "ports/port.h"

ModemStateView ModemStateFor(int state) {
    ModemStateView view;
    switch (state) {
        case kPortModemInit: view.label = "Инициализация модема"; break;
        case kPortDialling: view.label = "Установка соединения"; break;
        case kPortConnected:
            view.label = "Соединение установлено";
            view.connected = true;
            break;
        // The first letter is a Latin M, as the window has always shown it.
        case kPortNoInitAnswer: view.label = "Mодем не готов"; break;
        case kPortNoDialResult: view.label = "Не удается установить соединение"; break;
        case kPortCallEnded: view.label = kConnectionLostText; break;
        case kPortOpenFailed:
            view.label = "Модем сообщил об ошибке";
            view.exitCode = 3;
            break;
        case kPortBusy:
            view.label = "Занято";
            view.exitCode = 1;
            break;
        case kPortNoCarrier:
            view.label = "Нет ответа";
            view.exitCode = 2;
            break;
        default: break;
    }
    // Every negative state ends the connection, including one with no case above, which leaves the
    // label unchanged.
    view.endsConnection = state < 0;
    return view;
}

// A negative state is handled on every tick, even when it repeats the last one shown.
bool ModemStateNeedsHandling(int state, int lastShown) { return state < 0 || state != lastShown; }

CallEndStep CallEndStepFor(bool currentValuesOpen, bool jobRunning) {
    // The current-values window is checked first, so a running job is stopped only once that
    // window is gone.
    if (currentValuesOpen) return CallEndStep::WaitForCurrentValues;
    return jobRunning ? CallEndStep::StopJob : CallEndStep::GiveLineBack;
}

PictureStep NextPictureFrame(int connectType, int frame, bool connected, int intervalMs) {
    if (connectType == kKindTcp) {
        const int next = frame + 1;
        // TCP/IP wraps from frame 35 back to 0.
        return {next >= 36 ? 0 : next, 100};
    }
    if (connectType == kKindModem) {
        const int base = connected ? 6 : 0;
        const int next = frame + 1;
        // Dialling (base 0): frame 41 steps to 42, which reaches 42 and goes back to 37. Connected
        // (base 6): frame 47 steps to 48 and goes back to 43.
        return {next >= base + 42 ? base + 37 : next, 1000};
    }
    // Other kinds keep both the frame and the caller's interval.
    return {frame, intervalMs};
}
