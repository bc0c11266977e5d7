#pragma once
// The archive kinds and the names of a device's files: the stem (the device number made safe
// as a file name) and a suffix per kind. Each kind's suffix and its tag line are declared once,
// in the table behind these functions.

#include <string>
#include <string_view>

enum class ArchiveKind { Day, DayTotals, Hour, Month, MonthTotals, Journal };

// The suffix after the stem: "_Days.ARH", "_Total.ARH", "_Hours.ARH" ("_Hours.REG" in register
// mode), "_Months.ARH", "_TotalMonth.ARH", "_Jurnal.DAT".
std::string_view ArchiveFileSuffix(ArchiveKind kind, bool regMode);

// The kind tag line of the header block: "AD", "AT", "AH", "AM", "AT", "AJ".
std::string_view ArchiveKindTag(ArchiveKind kind);

// The file names of one device, bare names without a folder.
struct DeviceFileNames {
    std::string DayFileName;
    std::string TotalFileName;
    std::string HourFileName;
    std::string MonthFileName;
    std::string MonthTotalFileName;
    std::string JurnalFileName;
    std::string OldDatesFileName;  // the read-state file, which is not an archive file
};

// Every name from the device number as received (UTF-8), through DeviceFileStem.
DeviceFileNames MakeDeviceFileNames(std::string_view deviceNumber, bool regMode);
