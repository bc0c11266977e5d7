#pragma once
// The core's way to the user-interface thread. The core never shows a window itself: it asks
// the bridge, which the application implements with a blocking queued call into the Qt event
// loop and tests implement directly. Every call blocks the calling thread until it is done.

#include <functional>
#include <string>

namespace platform {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageResult defaultButton = MessageResult::Ok;
};

class UiBridge {
public:
    virtual ~UiBridge() = default;
    // Shows a modal message box on the user-interface thread; returns the user's answer.
    virtual MessageResult ShowMessage(const MessageBoxRequest& request) = 0;
    // Runs the function on the user-interface thread and returns when it has returned.
    virtual void RunOnUiThread(const std::function<void()>& function) = 0;
    // Whether the calling thread is the user-interface thread, the one whose event loop runs
    // timers. Without a user interface there is no such thread.
    virtual bool IsUiThread() { return false; }
};

// Installs the bridge the whole process uses; nullptr restores the console bridge, which runs
// functions on the calling thread and answers every message box with its default button
// after printing it to standard error.
void SetUiBridge(UiBridge* bridge);
UiBridge& GetUiBridge();

MessageResult ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageResult defaultButton = MessageResult::Ok);
void RunOnUiThread(const std::function<void()>& function);
bool IsUiThread();

}  // namespace platform
