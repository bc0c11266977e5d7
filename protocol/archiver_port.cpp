#include "protocol/archiver_port.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/serial_port_list.h"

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
bool IsArchiverTty(const fs::path& ttyFolder, const fs::path& devicesRoot) {
    std::error_code error;
    for (fs::path folder = ttyFolder; folder != devicesRoot && folder.has_relative_path(); folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error)) {
            return FirstWordOf(folder / "idVendor") == kArchiverVendor &&
                   FirstWordOf(folder / "idProduct") == kArchiverProduct;
        }
    }
    return false;
}

}  // namespace

std::string FindArchiverUsbPort(const std::string& sysfsRoot) {
    const platform::SysfsTtys tree = platform::ListSysfsTtys(sysfsRoot);
    for (const platform::SysfsTty& tty : tree.ttys) {
        if (IsArchiverTty(tty.folder, tree.devicesRoot)) return "/dev/" + tty.name;
    }
    return {};
}
