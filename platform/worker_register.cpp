#include "platform/worker_register.h"

#include <algorithm>

#include "platform/worker_thread.h"

namespace platform {

WorkerRegister& WorkerRegister::Global() {
    static WorkerRegister instance;
    return instance;
}

void WorkerRegister::RegisterThread(WorkerThread* worker) {
    std::lock_guard<std::mutex> guard(lock_);
    workers_.push_back(worker);
}

void WorkerRegister::UnregisterThread(WorkerThread* worker) {
    std::lock_guard<std::mutex> guard(lock_);
    workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
    if (workers_.empty()) emptied_.notify_all();
}

void WorkerRegister::TerminateAll() {
    std::lock_guard<std::mutex> guard(lock_);
    // The newest first: a worker started by another (a dialling thread by a read job's line)
    // is told before the one that waits for it.
    for (auto worker = workers_.rbegin(); worker != workers_.rend(); ++worker) (*worker)->Terminate();
}

int WorkerRegister::Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(workers_.size());
}

bool WorkerRegister::WaitEmpty(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    return emptied_.wait_for(guard, limit, [this] { return workers_.empty(); });
}

}  // namespace platform
