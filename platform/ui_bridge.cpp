/*
 * Keeps the process-wide bridge in an atomic pointer that starts at a console bridge, so calls
 * made before any SetUiBridge still work. The free functions load the pointer on each call and
 * forward to the bridge.
 */
#include "platform/ui_bridge.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

class ConsoleBridge final : public UiBridge {
public:
    MessageResult ShowMessage(const MessageBoxRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        // Nobody is asked; the default button is the answer.
        return request.defaultButton;
    }
    void RunOnUiThread(const std::function<void()>& function) override { function(); }
};

ConsoleBridge consoleBridge;
std::atomic<UiBridge*> installed{&consoleBridge};

}  // namespace

// nullptr falls back to the console bridge, so GetUiBridge never dereferences null.
void SetUiBridge(UiBridge* bridge) { installed.store(bridge ? bridge : &consoleBridge); }

UiBridge& GetUiBridge() { return *installed.load(); }

MessageResult ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons, MessageResult defaultButton) {
    return GetUiBridge().ShowMessage({text, caption, icon, buttons, defaultButton});
}

void RunOnUiThread(const std::function<void()>& function) { GetUiBridge().RunOnUiThread(function); }

bool IsUiThread() { return GetUiBridge().IsUiThread(); }

}  // namespace platform
