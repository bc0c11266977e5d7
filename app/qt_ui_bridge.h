#pragma once
// The user-interface bridge of the window program. Called on the user-interface thread it
// acts at once; called from a worker it makes a blocking queued call into the Qt event loop,
// so the worker waits until the box is answered or the function has run.

#include <QObject>

#include "platform/ui_bridge.h"

class QtUiBridge final : public QObject, public platform::UiBridge {
    Q_OBJECT
public:
    // Create it on the user-interface thread: its calls are queued to the thread it lives on.
    QtUiBridge();
    ~QtUiBridge() override;

    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override;
    void RunOnUiThread(const std::function<void()>& function) override;
    bool IsUiThread() override;
};
