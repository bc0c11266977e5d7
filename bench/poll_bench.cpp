// How well the poll-by-list window keeps its lines busy over many meters.
//
// A child process serves the meters: each on a loopback TCP port of its own, paced at 19200
// baud so that a reading takes seconds; every tenth meter is bad, alternately dropping the line
// after its first answers (silent instead with --silent) and answering with a wrong
// acknowledgement. This process runs the program's
// main window offscreen, opens the poll window from its button over the whole device list, and
// starts a run with one attempt per device, once with a cap of 16 lines and once with 64.
//
// Printed per cap:
//   - makespan: from the start button until every good meter is read; ideal: the line time of
//     every attempt up to then, good or failed, divided by the cap;
//   - the share of the time the cap was full while devices were still waiting for a line;
//   - the gap between a line given back and the next line handed out while devices waited
//     (median and worst);
//   - the longest time the user-interface thread was busy in one go (the latency of a ping
//     posted to it every 2 ms), and its processor time over the run with the machine's load,
//     since on a machine shared with other work a ping also waits for a processor;
//   - the peak resident memory of this process (the meters live in the child);
//   - lines, threads and descriptors left after the run.
//
//   bench_poll_bench [--meters N] [--days N] [--caps 16,64] [--silent]

#include <signal.h>
#include <time.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <fstream>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/caption_button.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/qt_ui_bridge.h"
#include "bench/bench_support.h"
#include "lists/frm_dial_list.h"
#include "lists/list_windows.h"
#include "lists/logic/poll_live_services.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "sim/config_memories.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "tests/support/current_values_meter.h"

using namespace std::chrono;
using Clock = steady_clock;

namespace {

struct BenchOptions {
    int meters = 1000;
    int days = 12;
    bool silent = false;
    std::vector<int> caps{16, 64};
};

bool IsBad(int meter) { return meter % 10 == 9; }

// ---- the meters, in a child process ----

sim::DeviceDescription GoodMeter(int meter, int days) {
    sim::DeviceDescription description = sim::CatalogMeter(sim::Series::JW, std::to_string(10000 + meter));
    sim::SetConfigMemories(description, sim::Series::JW, sim::JgConfig{});
    sim::SetDayRecords(description, bench::JwDayRecords(days));
    // The current values a TCP/IP reading ends with.
    description.memory.merge(CurrentValuesMeter(std::to_string(10000 + meter)).memory);
    return description;
}

// Serves the meters until the parent closes the pipe; writes their ports first.
[[noreturn]] void ServeMeters(const BenchOptions& options, int portsOut, int quitIn) {
    sim::SimulatorOptions simOptions;
    simOptions.pacing = {19200, milliseconds(5)};
    simOptions.byteTimeout = milliseconds(500);
    std::vector<std::unique_ptr<sim::Simulator>> meters;
    std::string ports;
    for (int i = 0; i < options.meters; ++i) {
        auto meter = std::make_unique<sim::Simulator>(GoodMeter(i, options.days), simOptions);
        if (IsBad(i)) {
            // Dropping the line (or, with --silent, falling silent) after its first answers, or
            // answering wrongly from the start. A silent meter holds its line for the program's
            // whole long time-out, some 50 s.
            if (i % 20 == 9) {
                meter->Faults().Push(sim::Fault::None(), 2);
                meter->Faults().Push(options.silent ? sim::Fault::NoAnswer() : sim::Fault::CutAfter(3), 100000);
            } else {
                meter->Faults().Push(sim::Fault::WrongAck(0x55), 100000);
            }
        }
        if (!meter->StartTcp()) _exit(2);
        ports += std::to_string(meter->TcpPort()) + "\n";
        meters.push_back(std::move(meter));
    }
    ports += "end\n";
    for (size_t done = 0; done < ports.size();) {
        const ssize_t put = write(portsOut, ports.data() + done, ports.size() - done);
        if (put <= 0) _exit(3);
        done += static_cast<size_t>(put);
    }
    char byte;
    while (read(quitIn, &byte, 1) > 0) {
    }
    for (auto& meter : meters) meter->Stop();
    _exit(0);
}

std::vector<int> ReadPorts(int portsIn) {
    std::string text;
    char buffer[4096];
    while (text.find("end\n") == std::string::npos) {
        const ssize_t got = read(portsIn, buffer, sizeof buffer);
        if (got <= 0) return {};
        text.append(buffer, static_cast<size_t>(got));
    }
    std::vector<int> ports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line) && line != "end";) ports.push_back(std::stoi(line));
    return ports;
}

// ---- what the run does, recorded ----

struct Recorder {
    std::mutex lock;
    Clock::time_point start;
    std::vector<std::pair<Clock::time_point, int>> lineEvents;  // +1 handed out, -1 given back
    std::map<Port*, Clock::time_point> heldSince;
    std::vector<std::pair<Clock::time_point, double>> attempts;  // end, seconds held
    std::map<std::string, Clock::time_point> goodRead;
    int out = 0;

    void Took(Port* line) {
        std::lock_guard<std::mutex> guard(lock);
        const auto now = Clock::now();
        lineEvents.push_back({now, +1});
        heldSince[line] = now;
        ++out;
    }
    void GaveBack(Port* line) {
        std::lock_guard<std::mutex> guard(lock);
        const auto now = Clock::now();
        const auto held = heldSince.find(line);
        if (held == heldSince.end()) return;
        lineEvents.push_back({now, -1});
        attempts.push_back({now, duration<double>(now - held->second).count()});
        heldSince.erase(held);
        --out;
    }
};

class RecordingLines final : public PollLines {
public:
    RecordingLines(PollLines& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}
    Port* GetSerialPort(const std::string& name, int baud, bool hw) override {
        return Note(inner_.GetSerialPort(name, baud, hw));
    }
    Port* GetModem(const std::string& phone, const std::string& op) override { return Note(inner_.GetModem(phone, op)); }
    Port* GetSocket(const std::string& address) override { return Note(inner_.GetSocket(address)); }
    void ReleasePort(Port* line) override {
        recorder_.GaveBack(line);
        inner_.ReleasePort(line);
    }
    // A job gives its line back to the port manager itself, right after its code 22.
    bool FindModemHour(const std::string& op, int hour, const HourWindows& hours, int& next) override {
        return inner_.FindModemHour(op, hour, hours, next);
    }
    bool ModemPoolIsEmpty() override { return inner_.ModemPoolIsEmpty(); }

private:
    Port* Note(Port* line) {
        if (line != nullptr) recorder_.Took(line);
        return line;
    }
    PollLines& inner_;
    Recorder& recorder_;
};

// The longest wait of a ping posted to the user-interface thread.
class UiLatencyProbe {
public:
    explicit UiLatencyProbe(QObject* context) : context_(context) {
        thread_ = std::thread([this] { Run(); });
    }
    ~UiLatencyProbe() {
        stop_ = true;
        thread_.join();
    }
    double WorstMs() const { return worstUs_.load() / 1000.0; }

private:
    void Run() {
        while (!stop_) {
            const auto sent = Clock::now();
            // Shared with the posted call, which may run after this loop has ended.
            auto done = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(context_, [done] { *done = true; }, Qt::QueuedConnection);
            while (!*done && !stop_) std::this_thread::sleep_for(microseconds(200));
            if (!*done) return;
            const long us = duration_cast<microseconds>(Clock::now() - sent).count();
            long worst = worstUs_.load();
            while (us > worst && !worstUs_.compare_exchange_weak(worst, us)) {
            }
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
    QObject* context_;
    std::atomic<bool> stop_{false};
    std::atomic<long> worstUs_{0};
    std::thread thread_;
};

bool WaitFor(const std::function<bool()>& done, seconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The processor time of the calling thread: how much of the run the window's own work took,
// against the wall time that also holds its waits for a processor on a busy machine.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string LoadAverage() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr) return "unknown";
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, file) != nullptr;
    std::fclose(file);
    if (!read) return "unknown";
    std::string load(text);
    // The averages over 1, 5 and 15 minutes.
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field) end = load.find(' ', end + 1);
    return load.substr(0, end);
}

size_t CountEntries(const char* folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Threads of the process other than those of Qt's own pools, which Qt keeps for a while after
// painting and ends by itself.
size_t CountOwnThreads() {
    size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name != "Thread (pooled)") ++count;
    }
    return count;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Address(int port) { return "127.0.0.1:" + std::to_string(port); }

void RunCap(int cap, const std::vector<int>& ports, const QString& folder) {
    Recorder recorder;
    std::unique_ptr<RecordingLines> lines;
    ChildWindowMakers makers;
    makers.dialListWindow = [&](MyBaseForm* opener) -> MyBaseForm* {
        PollServices services = LivePollServices(*GlobalPortManager);
        lines = std::make_unique<RecordingLines>(*services.lines, recorder);
        services.lines = lines.get();
        auto jobs = services.jobs;
        services.jobs = [&recorder, jobs](PollJobRequest request) {
            auto progress = std::move(request.OnProgress);
            const std::string address = request.Address;
            Port* line = request.Channel;
            request.OnProgress = [&recorder, progress, address, line](int tag, int code) {
                if (code == 22) recorder.GaveBack(line);
                if (code == 5) {
                    std::lock_guard<std::mutex> guard(recorder.lock);
                    recorder.goodRead[address] = Clock::now();
                }
                progress(tag, code);
            };
            return jobs(std::move(request));
        };
        return new TfrmDialList(opener, std::move(services));
    };
    auto main = std::make_unique<TfrmMain>(folder, makers);
    // After the main window has loaded the settings file.
    GlobalMaxConnections = cap;
    DialMAXNum = 1;
    EntryList devices;
    for (size_t i = 0; i < ports.size(); ++i) {
        devices.push_back({"TCP_IP", Address(ports[i]), "", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"});
    }
    Options->WriteList("DialList", devices);
    const size_t fdsBefore = CountEntries("/proc/self/fd");
    const size_t threadsBefore = CountOwnThreads();
    main->show();
    main->btnDialList->click();
    auto* window = qobject_cast<TfrmDialList*>(main->OpenChildren().value(0));
    if (window == nullptr) {
        std::printf("cap %d: the poll window did not open\n", cap);
        return;
    }
    // Pressed once the window is up, as a person would: its first painting is not the run's.
    WaitFor([&] { return main->windowHandle() != nullptr && main->windowHandle()->isExposed(); }, seconds(10));
    QCoreApplication::processEvents();
    PollScheduler& poll = window->Scheduler();
    auto probe = std::make_unique<UiLatencyProbe>(qApp);
    const double cpuAtStart = ThreadCpuSeconds();
    const std::string loadAtStart = LoadAverage();
    recorder.start = Clock::now();
    window->AllButton->click();
    const bool ended = WaitFor(
        [&] {
            static auto shown = Clock::now();
            if (Clock::now() - shown > seconds(10)) {
                shown = Clock::now();
                std::lock_guard<std::mutex> guard(recorder.lock);
                std::fprintf(stderr, "  %.0f s: %zu attempts ended, %d lines out\n",
                             duration<double>(shown - recorder.start).count(), recorder.attempts.size(), recorder.out);
            }
            return !poll.Running;
        },
        seconds(1800));
    const auto endedAt = Clock::now();
    const double uiCpu = ThreadCpuSeconds() - cpuAtStart;

    std::lock_guard<std::mutex> guard(recorder.lock);
    Clock::time_point lastGood = recorder.start;
    size_t goodCount = 0;
    for (size_t i = 0; i < ports.size(); ++i) {
        if (IsBad(static_cast<int>(i))) continue;
        const auto read = recorder.goodRead.find(Address(ports[i]));
        if (read == recorder.goodRead.end()) continue;
        ++goodCount;
        lastGood = std::max(lastGood, read->second);
    }
    const double makespan = duration<double>(lastGood - recorder.start).count();
    double lineSeconds = 0;
    for (const auto& [end, held] : recorder.attempts) {
        if (end <= lastGood) lineSeconds += held;
    }
    const double ideal = lineSeconds / cap;
    // Devices wait for a line until the last one is handed out.
    Clock::time_point lastGrant = recorder.start;
    for (const auto& [at, change] : recorder.lineEvents) {
        if (change > 0) lastGrant = std::max(lastGrant, at);
    }
    double fullSeconds = 0;
    std::vector<double> gaps;
    int out = 0;
    Clock::time_point previous = recorder.start;
    std::vector<Clock::time_point> freed;
    for (const auto& [at, change] : recorder.lineEvents) {
        if (at > lastGrant) break;
        if (out >= cap) fullSeconds += duration<double>(at - previous).count();
        previous = at;
        out += change;
        if (change < 0) {
            freed.push_back(at);
        } else if (!freed.empty()) {
            gaps.push_back(duration<double, std::milli>(at - freed.front()).count());
            freed.erase(freed.begin());
        }
    }
    const double waitingSeconds = duration<double>(lastGrant - recorder.start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("cap %d: %zu meters (%zu good read of %zu), run %s in %.1f s\n", cap, ports.size(), goodCount,
                ports.size() - ports.size() / 10, ended ? "ended" : "DID NOT END",
                duration<double>(endedAt - recorder.start).count());
    std::printf("  makespan %.1f s, ideal %.1f s (%zu attempts, %.0f line seconds): %.3f x ideal\n", makespan, ideal,
                recorder.attempts.size(), lineSeconds, ideal > 0 ? makespan / ideal : 0.0);
    std::printf("  cap full %.1f %% of the %.1f s while devices waited\n",
                waitingSeconds > 0 ? 100.0 * fullSeconds / waitingSeconds : 0.0, waitingSeconds);
    std::printf("  freed line to reuse: median %.1f ms, worst %.1f ms (%zu reuses)\n", Median(gaps),
                gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()), gaps.size());
    std::printf("  longest user-interface busy stretch %.1f ms\n", probe->WorstMs());
    std::printf("  user-interface thread on a processor %.1f s of the %.1f s run (%.0f %%); load average at the start %s\n",
                uiCpu, duration<double>(endedAt - recorder.start).count(),
                100.0 * uiCpu / duration<double>(endedAt - recorder.start).count(), loadAtStart.c_str());
    std::printf("  peak resident memory %.1f MB\n", usage.ru_maxrss / 1024.0);

    const bool workersGone = platform::WorkerRegister::Global().WaitEmpty(seconds(30));
    size_t linesLeft = recorder.out;
    for (int port : ports) {
        Port* line = GlobalPortManager->GetSocket(Address(port));
        if (line == nullptr) ++linesLeft;
        GlobalPortManager->ReleasePort(line);
        if (linesLeft > 0) break;
    }
    window->CancelWork();
    WaitFor([&] { return main->OpenChildren().isEmpty(); }, seconds(10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The threads of Qt's global pool hold an event descriptor each until they expire.
    QThreadPool::globalInstance()->waitForDone();
    probe.reset();  // its own thread is not one the run left
    // A worker leaves the register just before its thread ends.
    WaitFor([&] { return CountOwnThreads() <= threadsBefore; }, seconds(5));
    const size_t threadsAfter = CountOwnThreads();
    const size_t fdsAfter = CountEntries("/proc/self/fd");
    std::printf("  left after the run: %zu lines, workers %s, threads %+ld, descriptors %+ld\n", linesLeft,
                workersGone ? "none" : "STILL RUNNING", static_cast<long>(threadsAfter) - long(threadsBefore),
                static_cast<long>(fdsAfter) - long(fdsBefore));
    main.reset();
}

BenchOptions Parse(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--silent") options.silent = true;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--meters") options.meters = std::atoi(argv[i + 1]);
        if (name == "--days") options.days = std::atoi(argv[i + 1]);
        if (name == "--caps") {
            options.caps.clear();
            std::istringstream list(argv[i + 1]);
            for (std::string cap; std::getline(list, cap, ',');) options.caps.push_back(std::stoi(cap));
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const BenchOptions options = Parse(argc, argv);
    int portsPipe[2], quitPipe[2];
    if (pipe(portsPipe) != 0 || pipe(quitPipe) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(portsPipe[0]);
        close(quitPipe[1]);
        ServeMeters(options, portsPipe[1], quitPipe[0]);
    }
    close(portsPipe[1]);
    close(quitPipe[0]);
    const std::vector<int> ports = ReadPorts(portsPipe[0]);
    if (static_cast<int>(ports.size()) != options.meters) {
        std::fprintf(stderr, "the meters did not start\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QtUiBridge bridge;
    InitMainGlobals();
    std::printf("%d meters on loopback TCP at 19200 baud, %d day records each, every tenth bad; one attempt each\n",
                options.meters, options.days);
    for (int cap : options.caps) {
        QTemporaryDir folder;
        RunCap(cap, ports, folder.path() + "/");
    }
    close(quitPipe[1]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
}
