#pragma once
// The current-values file "<number>_CUR.DAT": the values of one reading of a meter in four
// lines (device number, "AC2", the column names, the values), code page 1251 with CR LF.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ports/port.h"
#include "protocol/device_records.h"

// The stem a device number gives a file name. The device number is outside input, so the
// caller passes the program's own mapping to a plain safe name (DeviceFileStem of the read
// job's files); this folder does not know it.
using FileStemFunction = std::function<std::string(std::string_view deviceNumber)>;

// The four lines of the file, UTF-8 with CR LF after each. The columns after the date and the
// cold-water temperature, per heat system s and channel c (c up to 3 when HasChannel3, else
// 2): G@s.c, M@s.c, t@s.c, P@s.c for each channel, then Q@s. Flows and heat power with 3
// decimals, temperatures and pressures with 2, in the user's decimal separator.
std::string CurrentValuesFileText(const TAllCurData& current);

// Reads the meter's current values (ReadCurrentValues) and writes them to
// `folder` / (fileStemOf(device number) + "_CUR.DAT").
//
// True only when the values were read and the whole file reached the disk. The file is
// replaced as a whole: written to a temporary file in the same folder, flushed to the disk and
// renamed over the old one, so a failed reading or a failed write (a full disk included)
// leaves an existing file of the device as it was.
//
// False:
// - the reading failed, the meter has no reader class or its device number is empty: no file
//   is touched, no message;
// - the file could not be created or written: with showError a message box ("ОШИБКА ЗАПИСИ")
//   on the user-interface thread, none otherwise.
// The read job calls it with showError false and reports a false result as status code 109.
bool SaveCurrentData(Port* port, bool showError, const std::filesystem::path& folder,
                     const FileStemFunction& fileStemOf);
