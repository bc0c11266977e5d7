#pragma once
// Runs the Qt event loop until a condition holds or the limit has passed; whether it held. Each
// turn is a real event loop of its own, so windows closed meanwhile are also deleted, as they
// are in the program.

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
