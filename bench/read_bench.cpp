// How long a whole read job takes over a line against what the line itself forces.
//
// A simulated meter paces every byte it sends at the chosen baud rate (10 bits a byte) and
// waits the chosen turnaround before each answer. The program reads it through its own read
// sequence, into a temporary folder, along three roads:
//   - direct: the meter on a pseudo-terminal, read through the program's serial line;
//   - modem-pty: a call through the simulated Hayes modem on a pseudo-terminal (a modem on a
//     serial port) to the meter on a loopback port, read through the program's modem line;
//   - modem-tcp: the same call with the modem on a loopback port (behind a serial-to-Ethernet
//     converter).
// The modem roads dial before the clock starts. The line budget is what no program could avoid
// on such a line:
//   - every byte of both directions at the baud rate (the pty does not pace the program's own
//     bytes, so this part is charged although the simulated line did not make the program wait
//     for it),
//   - one turnaround per answer: per run of device bytes in the byte log,
//   - per resynchronisation of the line: its 100 ms pause after the 20 zero bytes, and the
//     quiet that ends the purge after it: a second on the serial line and on a call through the
//     modem on a pseudo-terminal (the serial line's own purge silence), 100 ms on a call through
//     the modem on a loopback port,
//   - no gateway pauses: the meter is reached directly or through the modem alone.
// The ratio wall/budget above 1 is time the program adds of its own.
//
//   bench_read_bench [--quick] [--baud N] [--turnaround MS] [--hours N] [--days N] [--road NAME]...

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/decimal_separator.h"
#include "platform/worker_register.h"
#include "ports/rs232.h"
#include "protocol/read_status.h"
#include "reader/lorvenixive_data.h"
#include "sim/day_records.h"
#include "sim/device_values.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "tests/support/modem_call.h"

using namespace std::chrono;
using namespace bench;

namespace {

const std::string kNumber = "4711";
// A modem job: the current values are left out, as the catalog meters serve none.
constexpr int kConnectTypeModem = 1;

enum class Road { Direct, ModemPty, ModemTcp };

struct RoadName {
    Road road;
    const char* name;
};
constexpr RoadName kRoads[] = {{Road::Direct, "direct"}, {Road::ModemPty, "modem-pty"}, {Road::ModemTcp, "modem-tcp"}};

struct BenchOptions {
    int baud = 19200;
    int turnaroundMs = 5;
    int hours = 720;
    int days = 365;
    std::vector<RoadName> roads;  // all when none is named
};

// ---- the meters ----

// The F7 hour record: a 7-byte head and one 48-byte block per circuit.
constexpr size_t kU7HourBytes = 7 + 48 * 3;

// JW: base layout with TNORM2; day records with their totals part.
sim::DeviceDescription JwMeter(const BenchOptions& options) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::JW, kNumber);
    sim::SetDayRecords(meter, JwDayRecords(options.days));
    sim::SetHourRecords(meter, HourRecords(options.hours, kJwHourBytes, false));
    return meter;
}

// U7: the F7 platform with three circuits.
sim::DeviceDescription U7Meter(const BenchOptions& options) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::U7, kNumber);
    std::vector<std::vector<uint8_t>> dayRecords;
    for (const sim::DayStamp& stamp : DayStamps(options.days)) {
        sim::CircuitsDayRecord record;
        record.stamp = stamp;
        record.twork = 1440;
        record.tworkTotal = 123456;
        record.circuits.resize(3);
        for (auto& circuit : record.circuits) {
            circuit.minutes[0] = 1440;
            circuit.heat = 0.375f;
            circuit.tnormTotal = 54321;
        }
        dayRecords.push_back(sim::EncodeDayRecord(record));
    }
    sim::SetDayRecords(meter, dayRecords);
    sim::SetHourRecords(meter, HourRecords(options.hours, kU7HourBytes, true));
    return meter;
}

// ---- one reading ----

struct Measured {
    bool ended = false;
    int lastCode = 0;
    size_t dayRecords = 0, hourRecords = 0;
    double wallSeconds = 0;
    LineTraffic traffic;
    int purgeSilenceMs = 0;
    double budgetSeconds = 0;
};

class Job {
public:
    void OnCode(int code) {
        std::lock_guard<std::mutex> guard(lock_);
        if (code == kStatusDayRecord) ++dayRecords_;
        if (code == kStatusHourRecord) ++hourRecords_;
        if (code != kStatusJobEnded && code != kStatusDayRecord && code != kStatusHourRecord) lastCode_ = code;
        if (code == kStatusJobEnded) ended_ = true, endedAt_ = steady_clock::now();
        changed_.notify_all();
    }
    bool WaitEnd(seconds limit) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return ended_; });
    }
    void Fill(Measured& measured, steady_clock::time_point start) {
        std::lock_guard<std::mutex> guard(lock_);
        measured.ended = ended_;
        measured.lastCode = lastCode_;
        measured.dayRecords = dayRecords_;
        measured.hourRecords = hourRecords_;
        measured.wallSeconds = duration<double>(endedAt_ - start).count();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ended_ = false;
    int lastCode_ = 0;
    size_t dayRecords_ = 0, hourRecords_ = 0;
    steady_clock::time_point endedAt_;
};

// An earlier job's read state: no marks, and the configuration line it stored, so that the
// reading is of the archives alone.
void SeedReadState(const std::filesystem::path& folder, const std::string& series) {
    std::ofstream file(folder / (kNumber + "_OldDates.DAT"), std::ios::binary);
    file << "0x0\r\n0x0\r\n0x0\r\n0x0\r\nCFG SER:" << series << "\r\n0x0\r\n";
}

// The line a road reads over, ready to carry the reading: the serial line opened on the meter's
// pseudo-terminal, or a modem line whose call to the meter came through.
class RoadLine {
public:
    RoadLine(Road road, sim::Simulator& device, int baud) {
        if (road != Road::Direct) {
            const ModemAttachment attachment = road == Road::ModemPty ? ModemAttachment::Serial : ModemAttachment::Tcp;
            call_ = std::make_unique<ModemCall>(device, sim::HayesOptions{}, attachment);
            if (call_->Connected()) line_ = call_->Line();
            return;
        }
        if (!device.StartPty()) return;
        serial_ = std::make_unique<RS232>(unsigned(baud), false);
        if (serial_->Open(device.SlavePath())) line_ = serial_.get();
    }
    Port* Line() const { return line_; }
    // The quiet that ends the purge of a resynchronisation on this line.
    int PurgeSilenceMs() const { return call_ ? call_->Line()->PurgeQuietMs() : RS232::kAttemptMs; }

private:
    std::unique_ptr<RS232> serial_;
    std::unique_ptr<ModemCall> call_;
    Port* line_ = nullptr;
};

bool Read(sim::DeviceDescription meter, const BenchOptions& options, Road road, Measured& measured) {
    sim::SimulatorOptions simOptions;
    simOptions.pacing = {options.baud, milliseconds(options.turnaroundMs)};
    sim::Simulator device(std::move(meter), simOptions);
    RoadLine roadLine(road, device, options.baud);
    measured.purgeSilenceMs = roadLine.PurgeSilenceMs();
    if (roadLine.Line() == nullptr) {
        std::fprintf(stderr, "no line to the meter: %s\n", device.Error().c_str());
        return false;
    }
    CountingLine line(*roadLine.Line());
    const size_t bytesBeforeJob = device.Log().Entries().size();
    const std::filesystem::path folder = MakeFolder("read-bench");
    if (folder.empty()) return false;
    SeedReadState(folder, device.Device().series);

    Job job;
    const auto start = steady_clock::now();
    LorvenixiveDataClass::Launch(0, false, "", &line, 0, [&](int, int code) { job.OnCode(code); }, false, true, kConnectTypeModem,
                                 folder);
    const bool ended = job.WaitEnd(seconds(3600)) && platform::WorkerRegister::Global().WaitEmpty(seconds(10));
    job.Fill(measured, start);
    measured.ended = ended;

    measured.traffic = TrafficOf(device, line, bytesBeforeJob);
    device.Stop();
    std::filesystem::remove_all(folder);
    return ended;
}

void Report(const char* meter, const char* road, const BenchOptions& options, Measured& m) {
    std::printf("%s, %s: read %zu day records, %zu hour records; job %s (last code %d)\n", meter, road,
                m.dayRecords, m.hourRecords, m.ended ? "ended" : "DID NOT END", m.lastCode);
    m.budgetSeconds = ReportBudget(m.traffic, options.baud, options.turnaroundMs, m.wallSeconds, m.purgeSilenceMs);
}

bool ParseRoad(const std::string& name, BenchOptions& options) {
    for (const RoadName& road : kRoads) {
        if (name == road.name) {
            options.roads.push_back(road);
            return true;
        }
    }
    return false;
}

bool ParseArguments(int argc, char** argv, BenchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quick") {
            options.hours = 24, options.days = 7;
        } else if (arg == "--baud" && hasValue) {
            options.baud = std::atoi(argv[++i]);
        } else if (arg == "--turnaround" && hasValue) {
            options.turnaroundMs = std::atoi(argv[++i]);
        } else if (arg == "--hours" && hasValue) {
            options.hours = std::atoi(argv[++i]);
        } else if (arg == "--days" && hasValue) {
            options.days = std::atoi(argv[++i]);
        } else if (arg == "--road" && hasValue) {
            if (!ParseRoad(argv[++i], options)) return false;
        } else {
            return false;
        }
    }
    if (options.roads.empty()) options.roads.assign(std::begin(kRoads), std::end(kRoads));
    return options.baud > 0 && options.turnaroundMs >= 0 && options.hours >= 0 && options.days >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--quick] [--baud N] [--turnaround MS] [--hours N] [--days N] "
                     "[--road direct|modem-pty|modem-tcp]...\n",
                     argv[0]);
        return 2;
    }
    ConsoleBridge ui;
    platform::SetDecimalSeparator(',');
    std::printf("meter paced at %d baud, 10 bits a byte, turnaround %d ms; %d hour and %d day records each\n",
                options.baud, options.turnaroundMs, options.hours, options.days);
    bool allEnded = true;
    std::vector<std::string> summary;
    for (const RoadName& road : options.roads) {
        for (const auto& [name, make] : {std::pair{"JW", &JwMeter}, std::pair{"U7", &U7Meter}}) {
            Measured measured;
            allEnded = Read(make(options), options, road.road, measured) && allEnded;
            Report(name, road.name, options, measured);
            char line[160];
            std::snprintf(line, sizeof line,
                          "%-9s %s  resyncs %d (%.3f s each)  wall %8.3f s  budget %8.3f s  ratio %.3f", road.name,
                          name, measured.traffic.resyncs, ResyncSeconds(measured.traffic), measured.wallSeconds,
                          measured.budgetSeconds, measured.wallSeconds / measured.budgetSeconds);
            summary.push_back(line);
        }
    }
    std::printf("\nsummary\n");
    for (const std::string& line : summary) std::printf("  %s\n", line.c_str());
    return allEnded ? 0 : 1;
}
