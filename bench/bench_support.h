#pragma once
// Pieces the benchmarks share: a console stand-in for message boxes, a line that counts its
// resynchronisations, the archive records of a simulated meter, a scratch folder, and the
// line budget of a reading: what no program could avoid on a line of the given baud rate.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui_bridge.h"
#include "ports/rs232.h"
#include "sim/day_records.h"
#include "sim/device_values.h"
#include "sim/simulator.h"

namespace bench {

using namespace std::chrono;

// Message boxes are answered with their default button and written to stderr, so that a
// reading that goes wrong says why. Calls onto the user-interface thread run on the caller.
class ConsoleBridge final : public platform::UiBridge {
public:
    ConsoleBridge() { platform::SetUiBridge(this); }
    ~ConsoleBridge() override { platform::SetUiBridge(nullptr); }
    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override {
        std::fprintf(stderr, "message: %s: %s\n", request.caption.c_str(), request.text.c_str());
        return request.defaultButton;
    }
    void RunOnUiThread(const std::function<void()>& function) override {
        std::lock_guard<std::mutex> guard(lock_);
        function();
    }

private:
    std::mutex lock_;
};

// One of the program's lines, passed through, counting its resynchronisations and the time
// spent in them.
class CountingLine final : public Port {
public:
    explicit CountingLine(Port& line) : line_(line) { state.store(line.state.load()); }

    void Resync() override {
        const auto start = steady_clock::now();
        Port::Resync();
        resyncTime += steady_clock::now() - start;
        ++resyncs;
    }
    bool Open(const std::string& connect) override { return line_.Open(connect); }
    void Close() override { line_.Close(); }
    int GetError() override { return line_.GetError(); }
    void Purge() override { line_.Purge(); }
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override { line_.Read(buffer, count, got); }
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override { line_.Write(buffer, count, put); }
    void Stop() override { line_.Stop(); }
    void Resume() override { line_.Resume(); }
    bool IsStopped() override { return line_.IsStopped(); }
    void SetLongTimeout() override { line_.SetLongTimeout(); }
    void SetShortTimeout() override { line_.SetShortTimeout(); }
    void SetTimeout(int ms) override { line_.SetTimeout(ms); }
    bool GetModemStatus(unsigned& status) override { return line_.GetModemStatus(status); }

    int resyncs = 0;
    steady_clock::duration resyncTime{};

private:
    Port& line_;
};

inline std::filesystem::path MakeFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// ---- archive records ----

inline sys_days FirstDay(int count) { return sys_days{year{2024} / June / 30} - days{count - 1}; }

inline sim::DayStamp StampOf(sys_days day, int hour) {
    const year_month_day date{day};
    return {int(unsigned(date.day())), int(unsigned(date.month())), int(date.year()) % 100, hour};
}

// Newest first, the day of the stamp ending the archive being 30 June 2024.
inline std::vector<sim::DayStamp> DayStamps(int count) {
    std::vector<sim::DayStamp> stamps;
    for (int i = count - 1; i >= 0; --i) stamps.push_back(StampOf(FirstDay(count) + days{i}, 0));
    return stamps;
}

inline std::vector<sim::DayStamp> HourStamps(int count) {
    std::vector<sim::DayStamp> stamps;
    const sys_days lastDay = FirstDay(1);
    for (int i = 0; i < count; ++i) stamps.push_back(StampOf(lastDay - days{i / 24}, 23 - i % 24));
    return stamps;
}

// Hour records of the given length, newest first: the stamp in BCD (day, month, hour, year; on
// the F7 platform day, month, year, hour) and zero values after it.
inline std::vector<std::vector<uint8_t>> HourRecords(int count, size_t length, bool series7) {
    std::vector<std::vector<uint8_t>> records;
    for (const sim::DayStamp& stamp : HourStamps(count)) {
        std::vector<uint8_t> record(length, 0);
        record[0] = sim::EncodeBcd(stamp.day), record[1] = sim::EncodeBcd(stamp.month);
        record[series7 ? 2 : 3] = sim::EncodeBcd(stamp.year % 100);
        record[series7 ? 3 : 2] = sim::EncodeBcd(stamp.hour);
        records.push_back(record);
    }
    return records;
}

// The base hour record of a meter with TNORM2: a 10-byte head and eight floats.
constexpr size_t kJwHourBytes = 10 + 8 * 4;

// JW day records, newest first: base layout with TNORM2 and the totals part.
inline std::vector<std::vector<uint8_t>> JwDayRecords(int count) {
    std::vector<std::vector<uint8_t>> records;
    for (const sim::DayStamp& stamp : DayStamps(count)) {
        sim::BaseDayRecord record;
        record.stamp = stamp;
        record.minutes = {1440, 30, 90, 6, 1380};
        record.floats = {10.5f, 2.5f, 2.25f, 1.125f, 70.5f, 40.25f, 6, 5.5f};
        record.withTotals = true;
        record.gapBeforeTotals = 8;
        record.totals = {{0.5f, 0.25f, 0.125f, 0.75f, 0.375f, 0.0625f, 0}, {1000, 2000, 3000, 4000, 500, 600, 700}, 0,
                         {20000, 19000, 0}};
        records.push_back(sim::EncodeDayRecord(record));
    }
    return records;
}

// ---- the line budget ----

// What crossed the simulated line, from the simulator's byte log past its first `skip` entries
// (what went before the job), and the program's resynchronisations.
struct LineTraffic {
    size_t toDevice = 0, fromDevice = 0, answers = 0;  // answers: runs of device bytes
    int resyncs = 0;
    double resyncSeconds = 0;
};

inline LineTraffic TrafficOf(sim::Simulator& device, const CountingLine& line, size_t skip = 0) {
    LineTraffic traffic;
    bool inAnswer = false;
    const auto entries = device.Log().Entries();
    for (size_t i = skip; i < entries.size(); ++i) {
        const sim::LoggedByte& entry = entries[i];
        const bool fromDevice = entry.direction == sim::Direction::FromDevice;
        (fromDevice ? traffic.fromDevice : traffic.toDevice)++;
        if (fromDevice && !inAnswer) ++traffic.answers;
        inAnswer = fromDevice;
    }
    traffic.resyncs = line.resyncs;
    traffic.resyncSeconds = duration<double>(line.resyncTime).count();
    return traffic;
}

// The measured cost of one resynchronisation, pause and purge; 0 without any.
inline double ResyncSeconds(const LineTraffic& t) { return t.resyncs > 0 ? t.resyncSeconds / t.resyncs : 0; }

// The budget:
//   - every byte of both directions at the baud rate (the pty does not pace the program's own
//     bytes, so this part is charged although the simulated line did not make the program wait
//     for it),
//   - one turnaround per answer,
//   - per resynchronisation of the line: its 100 ms pause after the 20 zero bytes, and the
//     quiet that ends the purge after it: purgeSilenceMs (a second on a serial line, the call's
//     quiet time on a modem line, TModem::PurgeQuietMs).
// The ratio wall/budget above 1 is time the program adds of its own.
// Prints the traffic, the budget and the ratio; the budget.
inline double ReportBudget(const LineTraffic& t, int baud, int turnaroundMs, double wallSeconds,
                           int purgeSilenceMs = RS232::kAttemptMs) {
    const double byteSeconds = 10.0 / baud;
    const double toSeconds = double(t.toDevice) * byteSeconds, fromSeconds = double(t.fromDevice) * byteSeconds;
    const double turnarounds = double(t.answers) * turnaroundMs / 1000.0;
    const double pauses = t.resyncs * (0.1 + purgeSilenceMs / 1000.0);
    const double budget = toSeconds + fromSeconds + turnarounds + pauses;
    std::printf("  bytes to device %zu (%.3f s), from device %zu (%.3f s), answers %zu (%.3f s of turnaround)\n",
                t.toDevice, toSeconds, t.fromDevice, fromSeconds, t.answers, turnarounds);
    std::printf(
        "  resyncs %d: fixed pauses %.3f s (100 ms + %d ms purge silence each); measured inside them %.3f s (%.3f s each)\n",
        t.resyncs, pauses, purgeSilenceMs, t.resyncSeconds, ResyncSeconds(t));
    std::printf("  wall %.3f s, line budget %.3f s, ratio %.3f\n", wallSeconds, budget, wallSeconds / budget);
    std::printf("  wall outside resyncs %.3f s against bytes and turnarounds %.3f s: ratio %.3f\n",
                wallSeconds - t.resyncSeconds, toSeconds + fromSeconds + turnarounds,
                (wallSeconds - t.resyncSeconds) / (toSeconds + fromSeconds + turnarounds));
    return budget;
}

}  // namespace bench
