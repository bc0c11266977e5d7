#include "platform/worker_thread.h"

#include <system_error>
#include <thread>

#include "platform/worker_register.h"

namespace platform {

WorkerThread::WorkerThread() { WorkerRegister::Global().RegisterThread(this); }

WorkerThread::~WorkerThread() { WorkerRegister::Global().UnregisterThread(this); }

bool WorkerThread::Start() {
    try {
        std::thread([this] { Run(); }).detach();
        return true;
    } catch (const std::system_error&) {
        // A worker that never runs must not stay registered: shutdown would wait for it.
        delete this;
        return false;
    }
}

void WorkerThread::Run() {
    try {
        Execute();
    } catch (...) {
        // A worker's failure ends the worker, never the process: nobody is there to catch it.
    }
    delete this;
}

}  // namespace platform
