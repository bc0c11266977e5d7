#pragma once
// The register of live workers. A worker is added on the thread that creates it and removed on
// its own thread when it ends; the lock is the register's own, so it never waits on a line.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

class WorkerThread;

class WorkerRegister {
public:
    static WorkerRegister& Global();

    void RegisterThread(WorkerThread* worker);
    void UnregisterThread(WorkerThread* worker);
    // Tells every registered worker to terminate, from the last registered to the first; the
    // workers leave the register as they end.
    void TerminateAll();
    int Count() const;
    // Waits until the register is empty or the time is up; true when it emptied.
    bool WaitEmpty(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable emptied_;
    std::vector<WorkerThread*> workers_;
};

}  // namespace platform
