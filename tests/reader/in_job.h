#pragma once
// Runs a piece of the read sequence where it runs in the program: as the body of a read job,
// on the job's own thread, with the job's line and folder. The test thread waits until the job
// has ended and freed itself; the body hands its findings out through captured variables.

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/worker_register.h"
#include "protocol/read_status.h"
#include "reader/lorvenixive_data.h"
#include "support/temp_folder.h"

// Needs a UI bridge installed (RecordingUiBridge). False when the job did not end in time.
inline bool RunInJob(Port* line, const std::filesystem::path& folder,
                     const std::function<void(LorvenixiveDataClass&)>& body,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    LorvenixiveDataClass::Launch(
        1, false, "", line, 0,
        [&](int, int code) {
            if (code != kStatusJobEnded) return;
            std::lock_guard<std::mutex> guard(lock);
            done = true;
            ended.notify_all();
        },
        false, true, 0, folder, body);
    bool inTime = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        inTime = ended.wait_for(guard, limit, [&] { return done; });
    }
    // The job touches the handler's captures until it has freed itself.
    inTime = platform::WorkerRegister::Global().WaitEmpty(limit) && inTime;
    return inTime;
}
