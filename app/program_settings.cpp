/*
 * Reads the settings of the options file into the process-wide values: the serial port name as
 * text, the speed, dial and connection limits through ReadNumericSetting, and the on/off switches
 * through ReadFlag. All of them are read from one snapshot taken at the start.
 */
#include "app/program_settings.h"

#include "storage/global_settings.h"
#include "storage/numeric_settings.h"
#include "storage/options_file.h"

namespace {

// A flag is stored as a number: the default goes in as 1 or 0, and any stored number but 0 reads
// as on, so 2 counts as true.
bool ReadFlag(const OptionsSnapshot& options, const char* key, bool defaultValue) {
    return options.ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

}  // namespace

// One snapshot for all the settings: a large settings file is parsed once, not once a key.
void LoadProgramSettings(const TOptions& settingsFile) {
    const OptionsSnapshot options = settingsFile.Snapshot();
    RS232_PortName.Set(options.ReadString("RS232_PortName", "COM1"));
    RS232_Speed = ReadNumericSetting(options, numeric_settings::kSpeed);
    RTS_CTS_Active = ReadFlag(options, "RTS_CTS_Active", true);
    DialTimeOut = ReadNumericSetting(options, numeric_settings::kDialTimeOut);
    DialMAXNum = ReadNumericSetting(options, numeric_settings::kDialMAXNum);
    ReadHourArchFlag = ReadFlag(options, "ReadHourArchFlag", true);
    GlobalCurDataIfModemFlag = ReadFlag(options, "GlobalCurDataIfModemFlag", false);
    GlobalMaxConnections = ReadNumericSetting(options, numeric_settings::kMaxConnections);
    OnOneDevice = ReadFlag(options, "OnOneDevice", true);
    OnArchivator = ReadFlag(options, "OnArchivator", true);
    OnDialList = ReadFlag(options, "OnDialList", true);
    OnCurrentDataList = ReadFlag(options, "OnCurrentDataList", true);
}
