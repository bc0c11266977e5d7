// How fast the program downloads an archiver, and what its own work costs.
//
// The simulated archiver holds the records of many JW meters (hours and days each) and plays
// its dump on a pseudo-terminal. Two runs:
//   - unpaced, as a USB virtual port is: the bytes of the dump, the records per second, and the
//     CPU time the job thread spent per megabyte received. The simulator runs in this same
//     process, so the process's CPU time (getrusage) holds the simulator's work too; the job
//     thread's own CPU clock (CLOCK_THREAD_CPUTIME_ID, read in its progress callbacks, which run
//     on the job thread, from its first code to its last) is the program's share. Both are
//     printed.
//   - paced at the chosen baud rate (10 bits a byte, a turnaround before each answer): the wall
//     time against the line budget, as in the read benchmark. A full archiver at 19200 baud
//     takes about an hour, so this run holds fewer meters by default (--paced-meters).
//
//   bench_archiver_bench [--quick] [--meters N] [--paced-meters N] [--hours N] [--days N]
//                        [--baud N] [--turnaround MS]

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/decimal_separator.h"
#include "platform/worker_register.h"
#include "ports/rs232.h"
#include "protocol/read_status.h"
#include "reader/archiver_line.h"
#include "reader/lorvenixive_data.h"
#include "sim/archiver_stream.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"

using namespace std::chrono;
using namespace bench;

namespace {

struct Options {
    int meters = 100;
    int pacedMeters = 2;
    int hours = 720;  // a month of hours
    int days = 365;   // a year of days
    int baud = 19200;
    int turnaroundMs = 5;
};

std::vector<std::vector<uint8_t>> ArchiverDump(int meters, const Options& options) {
    sim::ArchivedMeter meter;
    meter.identValue = sim::IdentityOf(sim::Series::JW).value1, meter.word2 = 0u;
    meter.hours = HourRecords(options.hours, kJwHourBytes, false);
    meter.days = JwDayRecords(options.days);
    std::vector<sim::ArchivedMeter> held(size_t(meters), meter);
    for (int i = 0; i < meters; ++i) held[size_t(i)].number = std::to_string(10001 + i);
    return sim::DumpPackets(held);
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The codes of the job as they arrive on its own thread.
class Job {
public:
    void OnCode(int code) {
        const double cpu = ThreadCpuSeconds();
        std::lock_guard<std::mutex> guard(lock_);
        if (!started_) started_ = true, thread_ = pthread_self(), cpuAtStart_ = cpu;
        if (!pthread_equal(thread_, pthread_self())) oneThread_ = false;
        if (code == kStatusDayRecord || code == kStatusHourRecord || code == kStatusMonthRecord) ++records_;
        if (code == kStatusNumberReceived) ++meters_;
        if (code == kStatusJobEnded) {
            ended_ = true, endedAt_ = steady_clock::now(), cpuAtEnd_ = cpu;
        } else if (code != kStatusDayRecord && code != kStatusHourRecord && code != kStatusMonthRecord) {
            lastCode_ = code;
        }
        changed_.notify_all();
    }
    bool WaitEnd(seconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return ended_; });
    }

    struct Figures {
        bool ended = false, oneThread = true;
        int lastCode = 0;
        size_t records = 0, meters = 0;
        double wallSeconds = 0, jobCpuSeconds = 0;
    };
    Figures Take(steady_clock::time_point start) {
        std::lock_guard<std::mutex> guard(lock_);
        return {ended_, oneThread_, lastCode_, records_, meters_, duration<double>(endedAt_ - start).count(),
                cpuAtEnd_ - cpuAtStart_};
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool started_ = false, ended_ = false, oneThread_ = true;
    pthread_t thread_{};
    int lastCode_ = 0;
    size_t records_ = 0, meters_ = 0;
    double cpuAtStart_ = 0, cpuAtEnd_ = 0;
    steady_clock::time_point endedAt_;
};

struct Measured {
    Job::Figures job;
    double processCpuSeconds = 0;
    uintmax_t fileBytes = 0;
    LineTraffic traffic;
};

uintmax_t BytesInFolder(const std::filesystem::path& folder) {
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

bool Download(int meters, const Options& options, sim::Pacing pacing, Measured& measured) {
    sim::SimulatorOptions simOptions;
    simOptions.pacing = pacing;
    sim::DeviceDescription description = sim::ArchiverHolding(ArchiverDump(meters, options));
    description.announcePeriod = milliseconds(100);
    sim::Simulator archiver(std::move(description), simOptions);
    if (!archiver.StartPty()) {
        std::fprintf(stderr, "simulator: %s\n", archiver.Error().c_str());
        return false;
    }
    RS232 serial(unsigned(options.baud), false);
    const ArchiverPortChoice choice{archiver.SlavePath(), false};
    if (!serial.Open(choice.portName)) return false;
    serial.SetTimeout(500);
    if (!ArchiverPresent(&serial, choice)) {
        std::fprintf(stderr, "the archiver did not announce itself\n");
        return false;
    }
    CountingLine line(serial);
    const size_t bytesBeforeJob = archiver.Log().Entries().size();  // the announcement and its answer
    const std::filesystem::path folder = MakeFolder("archiver-bench");
    if (folder.empty()) return false;

    Job job;
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = steady_clock::now();
    LorvenixiveDataClass::Launch(0, false, "", &line, 0, [&](int, int code) { job.OnCode(code); }, true, true,
                                 LorvenixiveDataClass::kArchiverConnectType, folder);
    const bool ended = job.WaitEnd(seconds(7200)) && platform::WorkerRegister::Global().WaitEmpty(seconds(10));
    measured.processCpuSeconds = ProcessCpuSeconds() - cpuBefore;
    measured.job = job.Take(start);
    measured.job.ended = ended;
    measured.traffic = TrafficOf(archiver, line, bytesBeforeJob);
    measured.fileBytes = BytesInFolder(folder);
    archiver.Stop();
    std::filesystem::remove_all(folder);
    return ended && measured.job.lastCode == kStatusDone;
}

void ReportJob(const Measured& m) {
    const Job::Figures& j = m.job;
    std::printf("  %zu meters, %zu records; job %s (last code %d)\n", j.meters, j.records,
                j.ended ? "ended" : "DID NOT END", j.lastCode);
}

void ReportUnpaced(const Measured& m) {
    const Job::Figures& j = m.job;
    const double megabytes = double(m.traffic.fromDevice) / 1e6;
    ReportJob(m);
    std::printf("  bytes from the archiver %zu, to it %zu; files written %ju bytes\n", m.traffic.fromDevice,
                m.traffic.toDevice, m.fileBytes);
    const double streaming = j.wallSeconds - m.traffic.resyncSeconds;
    std::printf("  wall %.3f s: %.0f records/s, %.2f MB/s received\n", j.wallSeconds, double(j.records) / j.wallSeconds,
                megabytes / j.wallSeconds);
    std::printf("  wall outside the %d resync(s) (%.3f s of fixed pauses): %.3f s: %.0f records/s, %.2f MB/s\n",
                m.traffic.resyncs, m.traffic.resyncSeconds, streaming, double(j.records) / streaming,
                megabytes / streaming);
    if (j.oneThread)
        std::printf("  job thread CPU (CLOCK_THREAD_CPUTIME_ID): %.3f s, %.3f s per MB received\n", j.jobCpuSeconds,
                    j.jobCpuSeconds / megabytes);
    else
        std::printf("  job thread CPU: not measured (the codes did not all arrive on one thread)\n");
    std::printf("  process CPU (getrusage, simulator and its byte log included): %.3f s, %.3f s per MB received\n",
                m.processCpuSeconds, m.processCpuSeconds / megabytes);
}

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            options.meters = 3, options.pacedMeters = 1, options.hours = 24, options.days = 7;
        } else if (arg == "--meters" && hasValue) {
            options.meters = std::atoi(argv[++i]);
        } else if (arg == "--paced-meters" && hasValue) {
            options.pacedMeters = std::atoi(argv[++i]);
        } else if (arg == "--hours" && hasValue) {
            options.hours = std::atoi(argv[++i]);
        } else if (arg == "--days" && hasValue) {
            options.days = std::atoi(argv[++i]);
        } else if (arg == "--baud" && hasValue) {
            options.baud = std::atoi(argv[++i]);
        } else if (arg == "--turnaround" && hasValue) {
            options.turnaroundMs = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return options.meters > 0 && options.pacedMeters >= 0 && options.hours >= 0 && options.days >= 0 &&
           options.baud > 0 && options.turnaroundMs >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--meters N] [--paced-meters N] [--hours N] [--days N] [--baud N] "
                     "[--turnaround MS]\n",
                     argv[0]);
        return 2;
    }
    ConsoleBridge ui;
    platform::SetDecimalSeparator(',');
    bool allDone = true;

    std::printf("archiver of %d JW meters, %d hour and %d day records each, over an unpaced pty\n", options.meters,
                options.hours, options.days);
    Measured unpaced;
    allDone = Download(options.meters, options, {}, unpaced) && allDone;
    ReportUnpaced(unpaced);

    if (options.pacedMeters > 0) {
        std::printf("archiver of %d JW meters (fewer than above: a paced line is slow), %d hour and %d day records "
                    "each, over a pty paced at %d baud, 10 bits a byte, turnaround %d ms\n",
                    options.pacedMeters, options.hours, options.days, options.baud, options.turnaroundMs);
        Measured paced;
        allDone = Download(options.pacedMeters, options, {options.baud, milliseconds(options.turnaroundMs)}, paced) &&
                  allDone;
        ReportJob(paced);
        ReportBudget(paced.traffic, options.baud, options.turnaroundMs, paced.job.wallSeconds);
    }
    return allDone ? 0 : 1;
}
