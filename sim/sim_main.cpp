// lorvenix_sim_device: a simulated meter, archiver or gateway for trying the reader without
// equipment. It serves the devices of a description file on a new pseudo-terminal (and prints
// the path the reader opens as its serial port) or on a loopback TCP port, until interrupted.
// With --dial it serves a Hayes modem there instead, whose numbers reach the devices of their
// own description files.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <memory>
#include <vector>

#include "sim/description_file.h"
#include "sim/hayes_modem.h"
#include "sim/simulator.h"

namespace {

// LORVENIX_SAMPLE_METER must be a string literal, because it is joined to the text at compile
// time.
const char kUsage[] =
    "usage: lorvenix_sim_device --pty|--tcp PORT --device FILE [--baud N] [--turnaround MS]\n"
    "       lorvenix_sim_device --pty|--tcp PORT --dial NUMBER=FILE... [--no-echo] [--guard MS]\n"
    "                                    [--result RESULT] [--dial-delay MS]\n"
    "  --pty            serve on a new pseudo-terminal and print its path\n"
    "  --tcp PORT       serve on 127.0.0.1:PORT (0: any free port) and print the port\n"
    "  --device FILE    the description of the devices on the line (see sim/description_file.h)\n"
    "  --baud N         send at N baud, 10 bits a byte (default: as fast as the line takes them)\n"
    "  --turnaround MS  wait MS milliseconds before each answer\n"
    "Modem (a Hayes modem on the line instead of the devices):\n"
    "  --dial NUMBER=FILE  dialling NUMBER reaches the devices of FILE (repeat for more numbers)\n"
    "  --no-echo           do not echo commands\n"
    "  --guard MS          guard time of the \"+++\" escape (default 1000)\n"
    "  --result RESULT     what a dial of a known number ends with: connect (the default), busy,\n"
    "                      no-answer, no-carrier, no-dialtone, error\n"
    "  --dial-delay MS     wait MS milliseconds between a dial and its result\n"
    "To dial a simulated meter, add a modem to the program's modem list whose port is the printed\n"
    "pseudo-terminal (or \"127.0.0.1:PORT\" for --tcp, connection kind TCP_IP), then read a device\n"
    "over a modem with one of the NUMBERs as its telephone number.\n"
    "Serves until interrupted (Ctrl+C). With a modem, SIGUSR1 makes the far end of the call hang up.\n"
    "A sample meter to start with (a JW meter with days, hours, a journal and current values):\n"
    "  " LORVENIX_SAMPLE_METER "\n"
    "for example: lorvenix_sim_device --tcp 10001 --device " LORVENIX_SAMPLE_METER "\n";

// Exactly one of pty and tcp, and exactly one of file and numbers, may be set once parsing is
// done.
struct Arguments {
    bool pty = false;
    bool tcp = false;
    long port = 0;
    std::string file;
    sim::Pacing pacing;
    std::vector<std::pair<std::string, std::string>> numbers;  // NUMBER, FILE
    sim::HayesOptions modem;
};

// Base 10. It rejects an empty text, trailing characters ("12a"), negative values and anything
// above max; an overflowing strtol returns LONG_MAX, which also fails the max check.
bool ParseNumber(const char* text, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && value >= 0 && value <= max;
}

bool ParseDialResult(const std::string& text, sim::DialResult& result) {
    // Silent has no name here, so the command line cannot choose it.
    static const std::pair<const char*, sim::DialResult> kResults[] = {
        {"connect", sim::DialResult::Connect},       {"busy", sim::DialResult::Busy},
        {"no-answer", sim::DialResult::NoAnswer},    {"no-carrier", sim::DialResult::NoCarrier},
        {"no-dialtone", sim::DialResult::NoDialtone}, {"error", sim::DialResult::Error},
    };
    for (const auto& [name, value] : kResults) {
        if (text == name) {
            result = value;
            return true;
        }
    }
    return false;
}

// An option that takes a value consumes the next argument (++i) only when that value parses. Any
// unknown option or bad value fails the whole parse. Repeating an option keeps its last value,
// except --dial, which adds a number each time.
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
        } else if (option == "--dial" && value && std::strchr(value, '=') && value[0] != '=') {
            const std::string text = value;
            const size_t equals = text.find('=');
            arguments.numbers.emplace_back(text.substr(0, equals), text.substr(equals + 1));
            ++i;
        } else if (option == "--no-echo") {
            arguments.modem.echo = false;
        } else if (option == "--guard" && value && ParseNumber(value, 60'000, number)) {
            arguments.modem.guardTime = std::chrono::milliseconds(number);
            ++i;
        } else if (option == "--result" && value && ParseDialResult(value, arguments.modem.dialResult)) {
            ++i;
        } else if (option == "--dial-delay" && value && ParseNumber(value, 60'000, number)) {
            arguments.modem.dialDelay = std::chrono::milliseconds(number);
            ++i;
        } else {
            return false;
        }
    }
    // For example, "--pty --device f" passes, while giving both --pty and --tcp, or both --device
    // and --dial, fails. Modem options given with --device are accepted and unused.
    return arguments.pty != arguments.tcp && arguments.file.empty() != arguments.numbers.empty();
}

// The devices or the modem serve on the line asked for until a signal ends the program; SIGUSR1
// hangs up the far end of a modem's call, as a meter's line that goes away.
template <typename Server>
int ServeUntilSignal(Server& server, const Arguments& arguments, sigset_t& signals) {
    // ParseNumber capped the port at 65535, so the cast keeps its value.
    const bool started = arguments.pty ? server.StartPty() : server.StartTcp(static_cast<uint16_t>(arguments.port));
    if (!started) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    if (arguments.pty) std::printf("%s\n", server.SlavePath().c_str());
    else std::printf("%u\n", static_cast<unsigned>(server.TcpPort()));
    // The flush makes the path or port reach a reading script at once even when stdout is a pipe,
    // which the C library buffers fully.
    std::fflush(stdout);
    for (;;) {
        int received = 0;
        // sigwait takes one of the blocked signals synchronously. Only SIGUSR1 keeps the loop
        // going, and SIGINT or SIGTERM leads to Stop.
        sigwait(&signals, &received);
        if (received != SIGUSR1) break;
        // For a server type without RemoteHangUp the call is not compiled, and SIGUSR1 just waits
        // for the next signal.
        if constexpr (requires { server.RemoteHangUp(); }) server.RemoteHangUp();
    }
    server.Stop();
    return 0;
}

bool LoadDevices(const std::string& fileName, std::vector<sim::DeviceDescription>& devices) {
    // Failure is reported through the error text, not a return value; it is printed with the file
    // name.
    sim::DescriptionFile file = sim::LoadDescriptionFile(fileName);
    if (!file.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", fileName.c_str(), file.error.c_str());
        return false;
    }
    devices = std::move(file.devices);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // --help is recognised only as the sole argument; next to other options it fails parsing and
    // prints usage to stderr.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        // Exit status 2 means a usage error, 1 a failure to load or start, 0 a stop by signal.
        return 2;
    }
    // The serving threads inherit the blocked signals; only this thread takes them. A shell
    // starts background programs with SIGINT ignored, which would discard it before sigwait.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    // The mask must be set before any Simulator or HayesModem starts a thread; otherwise a serving
    // thread could take SIGINT, whose default action ends the process without Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::SimulatorOptions options;
    options.pacing = arguments.pacing;
    // No --dial means --device was given, so the devices serve the line themselves.
    if (arguments.numbers.empty()) {
        std::vector<sim::DeviceDescription> devices;
        if (!LoadDevices(arguments.file, devices)) return 1;
        sim::Simulator simulator(std::move(devices), options);
        return ServeUntilSignal(simulator, arguments, signals);
    }
    // Each number's devices wait on a loopback port of their own for the modem's call.
    std::vector<std::unique_ptr<sim::Simulator>> farEnds;
    // Declared after farEnds, the modem is destroyed first, before the simulators its calls reach.
    sim::HayesModem modem(arguments.modem);
    for (const auto& [number, fileName] : arguments.numbers) {
        std::vector<sim::DeviceDescription> devices;
        if (!LoadDevices(fileName, devices)) return 1;
        // Held by pointer, so the vector's growth never moves a simulator that is already serving.
        farEnds.push_back(std::make_unique<sim::Simulator>(std::move(devices), options));
        // StartTcp with its default port gives each far end its own loopback port, read back by
        // TcpPort for the number.
        if (!farEnds.back()->StartTcp()) {
            std::fprintf(stderr, "%s: %s\n", fileName.c_str(), farEnds.back()->Error().c_str());
            return 1;
        }
        modem.AddNumber(number, farEnds.back()->TcpPort());
    }
    // On the early returns above, the simulators already started are destroyed with farEnds.
    return ServeUntilSignal(modem, arguments, signals);
}
