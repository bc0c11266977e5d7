#include "protocol/current_values_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/cp1251.h"
#include "platform/ui_bridge.h"
#include "protocol/current_values.h"
#include "protocol/value_codings.h"

namespace {

constexpr const char* kFileSuffix = "_CUR.DAT";
constexpr const char* kLineEnd = "\r\n";
constexpr int kFlowDecimals = 3;
constexpr int kTemperatureDecimals = 2;

struct ColumnGroup {
    const char* name;
    int firstValue;  // position in a heat system's row
    int decimals;
};

constexpr ColumnGroup kChannelGroups[] = {
    {"G", kCurFlow, kFlowDecimals},
    {"M", kCurMassFlow, kFlowDecimals},
    {"t", kCurTemperature, kTemperatureDecimals},
    {"P", kCurPressure, kTemperatureDecimals},
};

// Appends one field of the header and its value, each preceded by a blank.
void AddColumn(std::string& header, std::string& values, const std::string& name, const std::string& value) {
    header.append(" ").append(name);
    values.append(" ").append(value);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += static_cast<size_t>(put);
    }
    return true;
}

// A new file of a name no one else uses, created with the permissions any new file gets.
int CreateTemporaryBeside(const std::filesystem::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name = target.string() + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes the file anew through a temporary file beside it, so that the old file stays whole
// until the new one is complete on the disk.
bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
    std::string temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) return false;
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename reaches the disk with its folder; the new file itself already has.
    const int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

void ShowWriteError() {
    platform::ShowMessage("Невозможно создать Файл с именем Номер_прибора_CUR.DAT", "ОШИБКА ЗАПИСИ",
                          platform::MessageIcon::Information);
}

}  // namespace

std::string CurrentValuesFileText(const TAllCurData& current) {
    std::string header = "Day Month Year Hour Minute thv";
    std::string values = std::to_string(current.Day) + " " + std::to_string(current.Month) + " " +
                         std::to_string(current.Year) + " " + std::to_string(current.Hour) + " " +
                         std::to_string(current.Minute) + " " +
                         FormatFloatFixed(kTemperatureDecimals, current.ColdWaterTemp);
    const int channels = current.HasChannel3 ? 3 : 2;
    for (int system = 0; system < current.Systems && system < kMaxHeatSystems; ++system) {
        const float* row = current.Values[system];
        const std::string systemText = std::to_string(system + 1);
        for (const ColumnGroup& group : kChannelGroups) {
            for (int channel = 0; channel < channels; ++channel) {
                AddColumn(header, values, group.name + ("@" + systemText) + "." + std::to_string(channel + 1),
                          FormatFloatFixed(group.decimals, row[group.firstValue + channel]));
            }
        }
        AddColumn(header, values, "Q@" + systemText, FormatFloatFixed(kFlowDecimals, row[kCurHeatPower]));
    }
    return current.DeviceNumber + kLineEnd + "AC2" + kLineEnd + header + kLineEnd + values + kLineEnd;
}

bool SaveCurrentData(Port* port, bool showError, const std::filesystem::path& folder,
                     const FileStemFunction& fileStemOf) {
    TAllCurData current;
    TAllTotalData totals;
    if (!ReadCurrentValues(port, &current, &totals)) return false;

    const std::filesystem::path target = folder / (fileStemOf(current.DeviceNumber) + kFileSuffix);
    if (!ReplaceFile(target, platform::Utf8ToCp1251(CurrentValuesFileText(current)))) {
        if (showError) ShowWriteError();
        return false;
    }
    return true;
}
