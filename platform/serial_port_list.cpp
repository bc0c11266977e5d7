/*
 * Lists the serial ports that sysfs shows. Each class/tty entry is resolved to its real folder and
 * kept when its name is a known serial kind followed by digits and it has a device behind it. ttyS
 * entries also need a UART type other than 0. The kept ports are sorted by kind, in the order of
 * kSerialPrefixes, then by number, so ttyS2 comes before ttyS10, and are returned as /dev paths.
 */
#include "platform/serial_port_list.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kUartPrefix = "ttyS";
// The order here sets the order of the result: ttyS, then ttyUSB, then ttyACM.
constexpr std::string_view kSerialPrefixes[] = {kUartPrefix, "ttyUSB", "ttyACM"};

struct PortName {
    size_t kind;  // index into kSerialPrefixes
    unsigned long number;
};

// "ttyUSB3" as kind and number; nothing for a name of another kind ("ttyS", "tty0", "ttySAC0").
std::optional<PortName> SerialPortName(std::string_view name) {
    for (size_t kind = 0; kind < std::size(kSerialPrefixes); ++kind) {
        const std::string_view prefix = kSerialPrefixes[kind];
        // A name must be longer than its prefix, so a bare "ttyS" has no number.
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = name.substr(prefix.size());
        // At most six digits keeps stoul within range. A non-digit rejects the name at once rather
        // than trying a later prefix, so "ttySAC0" ends here.
        if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return std::nullopt;
        }
        return PortName{kind, std::stoul(std::string(digits))};
    }
    return std::nullopt;
}

// A UART port whose type is 0 (unknown) is a placeholder the kernel made for a port that may
// exist; no chip answered there.
bool HasUart(const fs::path& ttyFolder) {
    std::ifstream in(ttyFolder / "type");
    int type = 0;
    return static_cast<bool>(in >> type) && type != 0;
}

bool IsSerialPort(const SysfsTty& tty, const PortName& name) {
    std::error_code error;
    if (!fs::exists(tty.folder / "device", error)) return false;
    return kSerialPrefixes[name.kind] != kUartPrefix || HasUart(tty.folder);
}

}  // namespace

SysfsTtys ListSysfsTtys(const std::string& sysfsRoot) {
    std::error_code error;
    // Links are resolved first so that devicesRoot and the tty folders are real paths; a root that
    // cannot be resolved gives an empty result.
    const fs::path root = fs::canonical(sysfsRoot, error);
    if (error) return {};
    SysfsTtys result;
    result.devicesRoot = fs::canonical(root / "devices", error);
    if (error) return {};
    const fs::path classFolder = root / "class" / "tty";
    for (fs::directory_iterator it(classFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        fs::path folder = fs::canonical(it->path(), linkError);
        // A link that fails to resolve drops only that tty.
        if (!linkError) result.ttys.push_back({it->path().filename().string(), std::move(folder)});
    }
    std::sort(result.ttys.begin(), result.ttys.end(),
              [](const SysfsTty& a, const SysfsTty& b) { return a.name < b.name; });
    return result;
}

std::vector<std::string> ListSerialPorts(const std::string& sysfsRoot) {
    std::vector<std::pair<PortName, std::string>> ports;
    for (const SysfsTty& tty : ListSysfsTtys(sysfsRoot).ttys) {
        const std::optional<PortName> name = SerialPortName(tty.name);
        if (name && IsSerialPort(tty, *name)) ports.emplace_back(*name, "/dev/" + tty.name);
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.kind, a.first.number) < std::tie(b.first.kind, b.first.number);
    });
    std::vector<std::string> paths;
    for (auto& port : ports) paths.push_back(std::move(port.second));
    return paths;
}

}  // namespace platform
