#pragma once
// A worker that runs on its own thread and frees itself when its body returns, the way the
// read job, the current-values poll and the modem dialling thread live. While it exists it is
// in the worker register, so that closing the program can tell every worker to stop and wait
// for the register to empty.

#include <atomic>

namespace platform {

class WorkerThread {
public:
    WorkerThread();
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the thread. Call once, after the object is fully built; the object deletes itself
    // on its own thread when Execute returns, so the caller must not touch it after it ended.
    // False when the system would not start a thread: the worker has then left the register
    // and is freed already, and the caller reports the failure.
    [[nodiscard]] bool Start();
    // Asks the body to stop at its next check point; it never interrupts it.
    virtual void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }

protected:
    virtual void Execute() = 0;

private:
    void Run();
    std::atomic<bool> terminated_{false};
};

}  // namespace platform
