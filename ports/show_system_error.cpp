#include "ports/show_system_error.h"

#include <cstring>

#include "platform/ui_bridge.h"

void ShowSystemError(unsigned code) {
    char buffer[256] = {};
    // The GNU strerror_r: thread-safe, and it may return a static text instead of the buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    platform::ShowMessage(text ? text : "", "ОШИБКА СИСТЕМЫ", platform::MessageIcon::Error,
                          platform::MessageButtons::Ok);
}
