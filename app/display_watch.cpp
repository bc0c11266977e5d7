#include "app/display_watch.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The context's texts are Qt's own static strings, so the pointers outlive the message.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler previousHandler = nullptr;

// While the application object is made, Qt's complaints about the display are held back: a
// fatal one means no display, and the user gets one line that says what to do.
void HoldMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kNoDisplayText);
        std::fflush(stderr);
        std::_Exit(3);
    }
    Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

// The X protocol's DestroyNotify event: type 17, then a pad byte, the sequence number, the
// window the event was selected on and the window destroyed, as xcb lays it out.
constexpr uint8_t kDestroyNotify = 17;
struct DestroyNotifyEvent {
    uint8_t responseType;
    uint8_t pad;
    uint16_t sequence;
    uint32_t event;
    uint32_t window;
};

}  // namespace

void ExpectDisplay() { previousHandler = qInstallMessageHandler(HoldMessages); }

void DisplayReached() {
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& message : std::exchange(Held(), {})) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
}

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    DestroyNotifyEvent event;
    std::memcpy(&event, message, sizeof event);
    if ((event.responseType & 0x7F) == kDestroyNotify && event.window != 0 && event.window == windowId_())
        onDestroyed_();
    return false;
}
