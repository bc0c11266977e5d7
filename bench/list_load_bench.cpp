// How long loading the lists and the start-up settings takes, and the memory it needs.
//
// Two settings files, written as the program writes them (code page 1251, CR LF): one with a
// device list of N devices, a current-data list of the same devices, 100 modems, 50 operators
// and 20 groups; the other the same with a section of short lines added until the file holds
// M megabytes (a file grown by hand or by another tool). For each file:
//   - the start-up settings: the keys of section "Options", read from one snapshot;
//   - each list loader;
//   - for comparison, one parse of the file by the editable INI text, which is what every single
//     setting read cost when each read parsed the whole file.
// Each figure is the wall time and the peak resident memory of the process after the step
// (the peak only grows, so steps run from the small file to the large one).
//
//   bench_list_load_bench [--devices N] [--megabytes M]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "platform/ini_file.h"
#include "storage/list_loaders.h"
#include "storage/options_file.h"

using namespace std::chrono;

namespace {

struct Arguments {
    int devices = 10000;
    int megabytes = 50;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--devices") == 0 && hasValue) {
            arguments.devices = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--megabytes") == 0 && hasValue) {
            arguments.megabytes = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return arguments.devices >= 0 && arguments.megabytes >= 0;
}

// The keys the program reads at start-up (section "Options").
constexpr const char* kStartupIntegers[] = {"RS232_Speed",   "RTS_CTS_Active", "DialTimeOut",  "DialMAXNum",
                                            "ReadHourArchFlag", "GlobalCurDataIfModemFlag", "GlobalMaxConnections",
                                            "OnOneDevice",   "OnArchivator",   "OnDialList",   "OnCurrentDataList"};

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void Measure(const char* step, const std::function<size_t()>& run) {
    const auto start = steady_clock::now();
    const size_t count = run();
    const double seconds = duration<double>(steady_clock::now() - start).count();
    std::printf("  %-58s %8.3f s  %7zu items  peak rss %5ld MB\n", step, seconds, count, PeakMegabytes());
}

FieldList Device(int i) {
    // Addresses in scrambled order, so that the sort has work to do.
    const long number = 4950000000L + (static_cast<long>(i) * 7919) % 10000000;
    return {"MODEM", "8" + std::to_string(number), "Котельная №" + std::to_string(i), std::to_string(i % 4), "1",
            "Не важно", "8", "20", "Кернум", "Общая"};
}

bool WriteLists(TOptions& options, int devices) {
    EntryList dial, modems;
    StringList operators, groups;
    for (int i = 0; i < devices; ++i) dial.push_back(Device(i));
    for (int i = 0; i < 100; ++i) {
        modems.push_back({"DIRECT", "/dev/ttyUSB" + std::to_string(i), "Модем " + std::to_string(i), "0", "1",
                          "\"Не важно\"", "0", "24", "ATZ", "19200", "TR"});
    }
    for (int i = 0; i < 50; ++i) operators.push_back("Оператор " + std::to_string(i));
    for (int i = 0; i < 20; ++i) groups.push_back("Группа " + std::to_string(i));
    bool ok = true;
    for (const char* key : kStartupIntegers) ok = options.WriteInteger(key, 1).ok && ok;
    ok = options.WriteString("RS232_PortName", "/dev/ttyUSB0").ok && ok;
    ok = options.WriteList("DialList", dial).ok && ok;
    ok = options.WriteList("CurDataList", dial).ok && ok;
    ok = options.WriteList("ModemList", modems).ok && ok;
    ok = options.WriteStrings("OperatorList", operators).ok && ok;
    return options.WriteStrings("GroupList", groups).ok && ok;
}

// Short key lines in a section of their own, appended until the file has the size.
void GrowFile(const std::filesystem::path& path, int megabytes) {
    const auto target = static_cast<std::uintmax_t>(megabytes) * 1000 * 1000;
    std::uintmax_t size = std::filesystem::file_size(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    std::string lines = "[Journal]\r\n";
    for (long line = 0; size + lines.size() < target; ++line) {
        lines += "K" + std::to_string(line) + "=1\r\n";
        if (lines.size() < (1u << 20)) continue;
        out << lines;  // in pieces, so that the memory figures are the loads' own
        size += lines.size();
        lines.clear();
    }
    out << lines;
}

void LoadAll(const TOptions& options, const std::filesystem::path& path) {
    std::printf("file %s: %.1f MB\n", path.filename().c_str(), std::filesystem::file_size(path) / 1e6);
    Measure("start-up settings (one snapshot, every key of \"Options\")", [&] {
        const OptionsSnapshot settings = options.Snapshot();
        size_t read = settings.ReadString("RS232_PortName", "COM1").empty() ? 0 : 1;
        for (const char* key : kStartupIntegers) read += settings.ReadInteger(key, 0) == 1 ? 1 : 0;
        return read;
    });
    EntryList list;
    StringList names;
    Measure("GetDialList (sorted)", [&] { return GetDialList(options, list), list.size(); });
    Measure("GetCurDataList", [&] { return GetCurDataList(options, list), list.size(); });
    Measure("GetModemList", [&] { return GetModemList(options, list), list.size(); });
    Measure("GetOperatorList and GetGroupList", [&] {
        names.clear();
        GetOperatorList(options, names);
        GetGroupList(options, names);
        return names.size();
    });
    Measure("for comparison: one parse by the editable INI text", [&] {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        return platform::IniText::Parse(bytes).ReadKeys("Options").size();
    });
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "usage: %s [--devices N] [--megabytes M]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = bench::MakeFolder("lorvenix-list-bench");
    if (folder.empty()) return 1;
    const std::filesystem::path small = folder / "Lorvenix.INI", large = folder / "Grown.INI";
    TOptions options;
    options.OpenIniFile(small.string());
    const bool written = WriteLists(options, arguments.devices);
    if (written) {
        std::filesystem::copy_file(small, large);
        GrowFile(large, arguments.megabytes);
        std::printf("%d devices, 100 modems, 50 operators, 20 groups\n", arguments.devices);
        LoadAll(options, small);
        options.OpenIniFile(large.string());
        LoadAll(options, large);
    }
    std::filesystem::remove_all(folder);
    return written ? 0 : 1;
}
