/*
 * Tests WorkerThread and WorkerRegister::Global(). A worker created with new is registered in its
 * constructor, runs Execute on its own thread after Start, and leaves the register when it ends,
 * even by an exception; one whose thread cannot start is destroyed and removed. TerminateAll calls
 * Terminate on each registered worker, the last registered first. All tests share the one global
 * register, and the first test expects it empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/worker_register.h"
#include "support/no_new_threads.h"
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
    // The test never deletes the worker; an empty register is how the test sees that it is gone.
    auto* worker = new WaitingWorker(ran);
    EXPECT_EQ(workers.Count(), 1);  // registered on the creating thread, before it runs
    ASSERT_TRUE(worker->Start());
    EXPECT_FALSE(workers.WaitEmpty(100ms));
    workers.TerminateAll();
    EXPECT_TRUE(workers.WaitEmpty(5s));
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, AnExceptionEndsOnlyTheWorker) {
    auto& workers = platform::WorkerRegister::Global();
    // The exception thrown from Execute must still let the worker leave the register.
    ASSERT_TRUE((new ThrowingWorker)->Start());
    EXPECT_TRUE(workers.WaitEmpty(5s));
}

class DestroyedWorker final : public platform::WorkerThread {
public:
    explicit DestroyedWorker(std::atomic<bool>& destroyed) : destroyed_(destroyed) {}
    ~DestroyedWorker() override { destroyed_ = true; }

protected:
    void Execute() override {}

private:
    std::atomic<bool>& destroyed_;
};

TEST(WorkerThread, AWorkerWhoseThreadCannotStartLeavesTheRegisterAndSaysSo) {
    auto& workers = platform::WorkerRegister::Global();
    std::atomic<bool> destroyed{false};
    bool started = true;
    {
        // While NoNewThreads is in scope, thread creation fails. Start then returns false after
        // destroying the object, so the caller must not delete it.
        NoNewThreads refused;
        started = (new DestroyedWorker(destroyed))->Start();
    }
    EXPECT_FALSE(started);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(workers.Count(), 0);
}

// Never started: it only notes when it is told to terminate.
class NotingWorker final : public platform::WorkerThread {
public:
    NotingWorker(int number, std::vector<int>& order) : number_(number), order_(order) {}
    void Terminate() override {
        order_.push_back(number_);
        // Calling the base makes Terminated() true after the number is noted.
        WorkerThread::Terminate();
    }

protected:
    void Execute() override {}

private:
    int number_;
    std::vector<int>& order_;
};

TEST(WorkerRegister, TerminatesTheLastRegisteredFirst) {
    std::vector<int> order;
    std::vector<std::unique_ptr<NotingWorker>> workers;
    // These workers are never started and are owned by unique_ptr. They register as 1, 2, 3, so
    // TerminateAll must note 3, 2, 1.
    for (int number = 1; number <= 3; ++number) workers.push_back(std::make_unique<NotingWorker>(number, order));
    platform::WorkerRegister::Global().TerminateAll();
    EXPECT_EQ(order, std::vector<int>({3, 2, 1}));
    for (const auto& worker : workers) EXPECT_TRUE(worker->Terminated());
}

}  // namespace
