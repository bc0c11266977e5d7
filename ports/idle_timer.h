#pragma once
// A one-shot timer of a line: it fires its function once the interval has passed since it was
// last enabled, unless it was disabled first. It runs on a thread of its own, which the function
// is called on; the function may disable the timer. The destructor waits for a running function.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class IdleTimer {
public:
    IdleTimer(std::chrono::milliseconds interval, std::function<void()> fire);
    ~IdleTimer();
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    // Enabling an enabled timer starts its interval again.
    void Enable();
    void Disable();

private:
    void Run();

    const std::chrono::milliseconds interval_;
    const std::function<void()> fire_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool enabled_ = false;
    bool quit_ = false;
    std::chrono::steady_clock::time_point due_;
    std::thread thread_;
};
