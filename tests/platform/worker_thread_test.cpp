#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/worker_register.h"
#include "platform/worker_thread.h"

using namespace std::chrono_literals;

namespace {

// A worker that waits until it is told to terminate, and reports that it ran.
class WaitingWorker final : public platform::WorkerThread {
public:
    explicit WaitingWorker(std::atomic<bool>& ran) : ran_(ran) {}

protected:
    void Execute() override {
        ran_ = true;
        while (!Terminated()) std::this_thread::yield();
    }

private:
    std::atomic<bool>& ran_;
};

class ThrowingWorker final : public platform::WorkerThread {
protected:
    void Execute() override { throw std::runtime_error("worker failed"); }
};

TEST(WorkerThread, StaysRegisteredUntilTerminatedThenFreesItself) {
    auto& workers = platform::WorkerRegister::Global();
    ASSERT_EQ(workers.Count(), 0);
    std::atomic<bool> ran{false};
    auto* worker = new WaitingWorker(ran);
    EXPECT_EQ(workers.Count(), 1);  // registered on the creating thread, before it runs
    worker->Start();
    EXPECT_FALSE(workers.WaitEmpty(100ms));
    workers.TerminateAll();
    EXPECT_TRUE(workers.WaitEmpty(5s));
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, AnExceptionEndsOnlyTheWorker) {
    auto& workers = platform::WorkerRegister::Global();
    (new ThrowingWorker)->Start();
    EXPECT_TRUE(workers.WaitEmpty(5s));
}

}  // namespace
