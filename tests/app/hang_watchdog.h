#pragma once
// Ends the test program with a message when a test has not come back in time. A close that
// hangs inside a handler's nested loop never returns to the test's own bounded wait, so only a
// thread beside it can tell.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class HangWatchdog {
public:
    explicit HangWatchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> guard(lock_);
              if (done_.wait_for(guard, limit, [this] { return finished_; })) return;
              std::fprintf(stderr, "the test hung: no return within %lld s\n", static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::abort();
          }) {}
    ~HangWatchdog() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
