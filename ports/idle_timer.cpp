/*
 * Runs one background thread that sleeps on changed_ until the timer is enabled and due, then
 * clears enabled_ and calls fire_. Enable moves due_ forward; Disable and the destructor wake the
 * thread so it checks again.
 */
#include "ports/idle_timer.h"

IdleTimer::IdleTimer(std::chrono::milliseconds interval, std::function<void()> fire)
    : interval_(interval), fire_(std::move(fire)), thread_(&IdleTimer::Run, this) {}

IdleTimer::~IdleTimer() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void IdleTimer::Enable() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        enabled_ = true;
        due_ = std::chrono::steady_clock::now() + interval_;
    }
    changed_.notify_all();
}

void IdleTimer::Disable() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        enabled_ = false;
    }
    changed_.notify_all();
}

void IdleTimer::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    while (!quit_) {
        if (!enabled_) {
            changed_.wait(guard);
            continue;
        }
        if (std::chrono::steady_clock::now() < due_) {
            // Waking early from Enable or Disable loops back, because due_ or enabled_ may have
            // changed.
            changed_.wait_until(guard, due_);
            continue;
        }
        // Cleared before the call, so each Enable fires at most once.
        enabled_ = false;
        // Called without the lock, so that the function may disable or enable the timer.
        guard.unlock();
        fire_();
        guard.lock();
    }
}
