#include "platform/worker_thread.h"

#include <thread>

#include "platform/worker_register.h"

namespace platform {

WorkerThread::WorkerThread() { WorkerRegister::Global().RegisterThread(this); }

WorkerThread::~WorkerThread() { WorkerRegister::Global().UnregisterThread(this); }

void WorkerThread::Start() { std::thread([this] { Run(); }).detach(); }

void WorkerThread::Run() {
    try {
        Execute();
    } catch (...) {
        // A worker's failure ends the worker, never the process: nobody is there to catch it.
    }
    delete this;
}

}  // namespace platform
