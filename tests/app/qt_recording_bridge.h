#pragma once
// A user-interface bridge for window tests: functions from workers run on the Qt thread through
// a blocking queued call, as in the program, while message boxes are recorded and answered
// (with the given answers in turn, then with each box's default button) instead of shown.

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui_bridge.h"

class QtRecordingBridge final : public QObject, public platform::UiBridge {
public:
    QtRecordingBridge() { platform::SetUiBridge(this); }
    ~QtRecordingBridge() override { platform::SetUiBridge(nullptr); }

    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override {
        std::lock_guard<std::mutex> guard(lock_);
        messages_.push_back(request);
        if (answers_.empty()) return request.defaultButton;
        const platform::MessageResult answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void RunOnUiThread(const std::function<void()>& function) override {
        if (QThread::currentThread() == thread()) {
            function();
            return;
        }
        QMetaObject::invokeMethod(this, [&function] { function(); }, Qt::BlockingQueuedConnection);
    }

    void Answer(std::initializer_list<platform::MessageResult> answers) {
        std::lock_guard<std::mutex> guard(lock_);
        answers_.assign(answers.begin(), answers.end());
    }
    std::vector<platform::MessageBoxRequest> Messages() const {
        std::lock_guard<std::mutex> guard(lock_);
        return messages_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& message : Messages()) texts.push_back(message.text);
        return texts;
    }

private:
    mutable std::mutex lock_;
    std::vector<platform::MessageBoxRequest> messages_;
    std::deque<platform::MessageResult> answers_;
};
