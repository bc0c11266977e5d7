#pragma once
// One read job against a simulated meter, as a window starts it: over a real serial line (the
// simulator's pseudo-terminal) or a loopback TCP line, into a folder of the test's own, with
// every status code recorded. The job runs the read sequence that is installed by default.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/worker_register.h"
#include "protocol/read_status.h"
#include "reader/lorvenixive_data.h"
#include "sim/simulator.h"
#include "support/modem_call.h"
#include "support/simulator_line.h"

struct ReadingOptions {
    LineKind line = LineKind::Tcp;
    bool readAll = false;
    bool readHours = false;
    // A modem job leaves the current values out unless the settings ask for them.
    int connectType = 1;
    uint8_t gateNumber = 0;
};

// What the job showed when it ended.
struct ReadingResult {
    bool ended = false;
    std::vector<int> codes;
    std::string deviceNumber;
    std::string dayFileName, totalFileName, hourFileName, oldDatesFileName;
    std::string dayBeginText, dayEndText;
    std::string hourBeginText, hourEndText;
    std::string monthBeginText, monthEndText;
    uint32_t dayMark = 0;
};

// A job on a line that is already open. `onCode` runs on the job's thread for every code,
// with the job, before the code is recorded (it may terminate the job).
class Reading {
public:
    using CodeHook = std::function<void(LorvenixiveDataClass& job, int code)>;

    void Start(Port* line, const std::filesystem::path& folder, const ReadingOptions& options, CodeHook onCode = {}) {
        onCode_ = std::move(onCode);
        // Whatever another test left installed, the job runs the program's own read sequence.
        InstallReadJobBodies(DefaultReadJobBodies());
        std::lock_guard<std::mutex> guard(lock_);
        job_ = LorvenixiveDataClass::Launch(
            0, false, "", line, options.gateNumber, [this](int, int code) { OnCode(code); }, options.readAll,
            options.readHours, options.connectType, folder);
    }
    // Waits for code 21 and for the job to have freed itself.
    ReadingResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> guard(lock_);
        result_.ended = changed_.wait_for(guard, limit, [&] { return result_.ended; });
        guard.unlock();
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(limit));
        guard.lock();
        return result_;
    }
    bool WaitFor(int code, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, limit, [&] {
            return std::find(result_.codes.begin(), result_.codes.end(), code) != result_.codes.end();
        });
    }

private:
    void OnCode(int code) {
        std::unique_lock<std::mutex> guard(lock_);
        LorvenixiveDataClass& job = *job_;
        guard.unlock();
        if (onCode_) onCode_(job, code);
        guard.lock();
        result_.codes.push_back(code);
        if (code == kStatusJobEnded) {
            result_.deviceNumber = job.DeviceNumber;
            result_.dayFileName = job.DayFileName;
            result_.totalFileName = job.TotalFileName;
            result_.hourFileName = job.HourFileName;
            result_.oldDatesFileName = job.OldDatesFileName;
            result_.dayBeginText = job.DayBeginText;
            result_.dayEndText = job.DayEndText;
            result_.hourBeginText = job.HourBeginText;
            result_.hourEndText = job.HourEndText;
            result_.monthBeginText = job.MonthBeginText;
            result_.monthEndText = job.MonthEndText;
            result_.dayMark = job.DayMark;
            result_.ended = true;
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    LorvenixiveDataClass* job_ = nullptr;
    CodeHook onCode_;
    ReadingResult result_;
};

// One whole job against the device, started on a fresh line of the kind; a modem line is
// dialled first, as the reading window dials before it starts the job.
inline ReadingResult ReadDevice(sim::Simulator& device, const std::filesystem::path& folder,
                                const ReadingOptions& options = {}, Reading::CodeHook onCode = {}) {
    if (options.line == LineKind::Modem) {
        ModemCall call(device);
        EXPECT_TRUE(call.Connected()) << device.Error();
        if (!call.Connected()) return {};
        Reading reading;
        reading.Start(call.Line(), folder, options, std::move(onCode));
        return reading.Finish(std::chrono::seconds(60));
    }
    auto line = ConnectTo(device, options.line);
    EXPECT_TRUE(line) << device.Error();
    if (!line) return {};
    Reading reading;
    reading.Start(line.get(), folder, options, std::move(onCode));
    return reading.Finish();
}

// The bytes of a file, or "<missing>" when there is none.
inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Text with "\n" line ends as the files hold it on every platform: CR LF.
inline std::string WithCrLf(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// A read-state file as earlier jobs leave it: marks in hexadecimal and the configuration line.
inline std::string ReadStateBytes(uint32_t dayMark, const std::string& configLine, uint32_t hourMark = 0) {
    std::ostringstream text;
    text << std::hex << "0x" << hourMark << "\n0x" << dayMark << "\n0x0\n0x0\n" << configLine << "0x0\n";
    return WithCrLf(text.str());
}
