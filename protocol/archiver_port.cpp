#include "protocol/archiver_port.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchiverVendor = "0483";
constexpr const char* kArchiverProduct = "5740";

std::string FirstWordOf(const fs::path& file) {
    std::ifstream in(file);
    std::string word;
    in >> word;
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word;
}

// Walks up from the tty's device folder to the first folder that names a USB vendor: the USB
// device the tty's interface belongs to. Stops at the devices folder, so ttys that sit on no
// USB device (virtual consoles, UARTs) never match.
bool IsArchiverTty(const fs::path& ttyLink, const fs::path& devicesRoot) {
    std::error_code error;
    fs::path folder = fs::canonical(ttyLink, error);
    if (error) return false;
    for (; folder != devicesRoot && folder.has_relative_path(); folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error)) {
            return FirstWordOf(folder / "idVendor") == kArchiverVendor &&
                   FirstWordOf(folder / "idProduct") == kArchiverProduct;
        }
    }
    return false;
}

}  // namespace

std::string FindArchiverUsbPort(const std::string& sysfsRoot) {
    std::error_code error;
    const fs::path root = fs::canonical(sysfsRoot, error);
    if (error) return {};
    const fs::path devicesRoot = fs::canonical(root / "devices", error);
    if (error) return {};
    std::vector<std::string> ttys;
    for (fs::directory_iterator it(root / "class" / "tty", error), end; !error && it != end; it.increment(error)) {
        ttys.push_back(it->path().filename().string());
    }
    std::sort(ttys.begin(), ttys.end());
    for (const auto& name : ttys) {
        if (IsArchiverTty(root / "class" / "tty" / name, devicesRoot)) return "/dev/" + name;
    }
    return {};
}
