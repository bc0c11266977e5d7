// lorvenix_sim_device: a simulated meter, archiver or gateway for trying the reader without
// equipment. It serves the devices of a description file on a new pseudo-terminal (and prints
// the path the reader opens as its serial port) or on a loopback TCP port, until interrupted.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/description_file.h"
#include "sim/simulator.h"

namespace {

const char kUsage[] =
    "usage: lorvenix_sim_device --pty|--tcp PORT --device FILE [--baud N] [--turnaround MS]\n"
    "  --pty            serve on a new pseudo-terminal and print its path\n"
    "  --tcp PORT       serve on 127.0.0.1:PORT (0: any free port) and print the port\n"
    "  --device FILE    the description of the devices on the line (see sim/description_file.h)\n"
    "  --baud N         send at N baud, 10 bits a byte (default: as fast as the line takes them)\n"
    "  --turnaround MS  wait MS milliseconds before each answer\n"
    "Serves until interrupted (Ctrl+C).\n"
    "A sample meter to start with (a JW meter with days, hours, a journal and current values):\n"
    "  " LORVENIX_SAMPLE_METER "\n"
    "for example: lorvenix_sim_device --tcp 10001 --device " LORVENIX_SAMPLE_METER "\n";

struct Arguments {
    bool pty = false;
    bool tcp = false;
    long port = 0;
    std::string file;
    sim::Pacing pacing;
};

bool ParseNumber(const char* text, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && value >= 0 && value <= max;
}

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long number = 0;
        if (option == "--pty") {
            arguments.pty = true;
        } else if (option == "--tcp" && value && ParseNumber(value, 65535, arguments.port)) {
            arguments.tcp = true;
            ++i;
        } else if (option == "--device" && value) {
            arguments.file = value;
            ++i;
        } else if (option == "--baud" && value && ParseNumber(value, 10'000'000, number) && number > 0) {
            arguments.pacing.baud = static_cast<int>(number);
            ++i;
        } else if (option == "--turnaround" && value && ParseNumber(value, 60'000, number)) {
            arguments.pacing.turnaround = std::chrono::milliseconds(number);
            ++i;
        } else {
            return false;
        }
    }
    return arguments.pty != arguments.tcp && !arguments.file.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    sim::DescriptionFile file = sim::LoadDescriptionFile(arguments.file);
    if (!file.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", arguments.file.c_str(), file.error.c_str());
        return 1;
    }
    // The serving thread inherits the blocked signals; only this thread takes them. A shell
    // starts background programs with SIGINT ignored, which would discard it before sigwait.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::SimulatorOptions options;
    options.pacing = arguments.pacing;
    sim::Simulator simulator(std::move(file.devices), options);
    const bool started = arguments.pty ? simulator.StartPty() : simulator.StartTcp(static_cast<uint16_t>(arguments.port));
    if (!started) {
        std::fprintf(stderr, "%s\n", simulator.Error().c_str());
        return 1;
    }
    if (arguments.pty) std::printf("%s\n", simulator.SlavePath().c_str());
    else std::printf("%u\n", static_cast<unsigned>(simulator.TcpPort()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    simulator.Stop();
    return 0;
}
