#pragma once
// A user-interface bridge for window tests: functions from workers run on the Qt thread through
// a blocking queued call, as in the program, while message boxes are recorded and answered
// (with the given answers in turn, then with each box's default button) instead of shown.

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui_bridge.h"

class QtRecordingBridge final : public QObject, public platform::UiBridge {
public:
    QtRecordingBridge() { platform::SetUiBridge(this); }
    ~QtRecordingBridge() override { platform::SetUiBridge(nullptr); }

    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override {
        std::function<void(const platform::MessageBoxRequest&)> whileOpen;
        platform::MessageResult answer = request.defaultButton;
        {
            std::lock_guard<std::mutex> guard(lock_);
            messages_.push_back(request);
            whileOpen = whileOpen_;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        if (whileOpen && QThread::currentThread() == thread()) whileOpen(request);
        return answer;
    }
    void RunOnUiThread(const std::function<void()>& function) override {
        if (QThread::currentThread() == thread()) {
            function();
            return;
        }
        QMetaObject::invokeMethod(this, [&function] { function(); }, Qt::BlockingQueuedConnection);
    }

    // Runs on the Qt thread while each box of the Qt thread is open, before it is answered: a
    // test lets events through there, as the program's modal box does.
    void WhileOpen(std::function<void(const platform::MessageBoxRequest&)> whileOpen) {
        std::lock_guard<std::mutex> guard(lock_);
        whileOpen_ = std::move(whileOpen);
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
    std::function<void(const platform::MessageBoxRequest&)> whileOpen_;
};
