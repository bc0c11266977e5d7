#pragma once
// A user-interface bridge for tests: runs functions on the calling thread, records every
// message box and answers each with a chosen result (the box's default button unless set).
// The thread that made it plays the user-interface thread.

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui_bridge.h"

class RecordingUiBridge final : public platform::UiBridge {
public:
    RecordingUiBridge() { platform::SetUiBridge(this); }
    ~RecordingUiBridge() override { platform::SetUiBridge(nullptr); }

    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override {
        std::lock_guard<std::mutex> guard(lock_);
        messages_.push_back(request);
        return answer_.value_or(request.defaultButton);
    }
    void RunOnUiThread(const std::function<void()>& function) override {
        // One function at a time, as on a real user-interface thread.
        std::lock_guard<std::mutex> guard(uiLock_);
        function();
    }
    bool IsUiThread() override { return std::this_thread::get_id() == uiThread_; }

    void Answer(platform::MessageResult result) {
        std::lock_guard<std::mutex> guard(lock_);
        answer_ = result;
    }
    std::vector<platform::MessageBoxRequest> Messages() const {
        std::lock_guard<std::mutex> guard(lock_);
        return messages_;
    }

private:
    const std::thread::id uiThread_ = std::this_thread::get_id();
    mutable std::mutex lock_;
    std::mutex uiLock_;
    std::vector<platform::MessageBoxRequest> messages_;
    std::optional<platform::MessageResult> answer_;
};
