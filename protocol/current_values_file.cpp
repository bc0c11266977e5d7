/*
 * Builds the four-line current-values file from one reading and writes it as a whole.
 * CurrentValuesFileText grows the header line and the value line side by side, so each column name
 * keeps the position of its value. SaveCurrentData reads the meter, skips meters with no number,
 * converts the text to code page 1251 and replaces the file atomically.
 */
#include "protocol/current_values_file.h"

#include <string>

#include "platform/atomic_file.h"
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

// The column groups in file order. Each group takes `channels` consecutive values from firstValue
// in a system's row, so G with three channels uses row[kCurFlow], row[kCurFlow + 1] and
// row[kCurFlow + 2].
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
    // With HasChannel3 false, only channels 1 and 2 of each group are written.
    const int channels = current.HasChannel3 ? 3 : 2;
    // Systems is capped at kMaxHeatSystems, so a larger count from the device never indexes past
    // Values.
    for (int system = 0; system < current.Systems && system < kMaxHeatSystems; ++system) {
        const float* row = current.Values[system];
        const std::string systemText = std::to_string(system + 1);
        for (const ColumnGroup& group : kChannelGroups) {
            for (int channel = 0; channel < channels; ++channel) {
                AddColumn(header, values, group.name + ("@" + systemText) + "." + std::to_string(channel + 1),
                          FormatFloatFixed(group.decimals, row[group.firstValue + channel]));
            }
        }
        // Q closes each system's columns with one value per system and no channel suffix.
        AddColumn(header, values, "Q@" + systemText, FormatFloatFixed(kFlowDecimals, row[kCurHeatPower]));
    }
    // Each of the four lines ends with CR LF, the last one included.
    return current.DeviceNumber + kLineEnd + "AC2" + kLineEnd + header + kLineEnd + values + kLineEnd;
}

bool SaveCurrentData(Port* port, bool showError, const std::filesystem::path& folder,
                     const FileStemFunction& fileStemOf) {
    TAllCurData current;
    TAllTotalData totals;
    if (!ReadCurrentValues(port, &current, &totals)) return false;
    // A meter without a reader class reads as zeros with no number; a file of no number,
    // "_CUR.DAT" alone, would belong to no meter and be overwritten by every such one.
    if (current.DeviceNumber.empty()) return false;

    const std::filesystem::path target = folder / (fileStemOf(current.DeviceNumber) + kFileSuffix);
    // The text is converted to code page 1251 only after it is complete. A failed replace leaves
    // any earlier file as it was.
    if (!platform::ReplaceFileAtomically(target.string(), platform::Utf8ToCp1251(CurrentValuesFileText(current)))) {
        // The message is shown only for a failed write, never for a failed reading.
        if (showError) ShowWriteError();
        return false;
    }
    return true;
}
