#include "storage/numeric_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "storage/options_file.h"
#include "support/temp_folder.h"

namespace {

// The serial speed in use for what the file holds: a speed a serial line can be set to is used
// as the file gives it, whether or not it is a multiple of 2400, so that a meter or an archiver
// set to 1200 is addressed at 1200; only a value no line can be set to is read as 19200.
TEST(NumericSettings, TheSerialSpeedIsTheFileValueWhenALineCanBeSetToIt) {
    const struct {
        std::optional<std::string> text;  // none: no key at all
        int speed;
    } cases[] = {
        {"1200", 1200},     {"2400", 2400},   {"19200", 19200}, {"115200", 115200},  {"1000", 1000},
        {"250000", 250000}, {"0x4B0", 1200},  {"300", 300},     {"0", 19200},        {"-1", 19200},
        {"-2400", 19200},   {"fast", 19200},  {"", 19200},      {"12 00", 19200},    {std::nullopt, 19200},
    };
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "Lorvenix.INI";
    TOptions options;
    options.OpenIniFile(path.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(missing)"));
        std::ofstream(path, std::ios::binary) << "[Options]\r\n"
                                              << (c.text ? "RS232_Speed=" + *c.text + "\r\n" : "DialMAXNum=3\r\n");
        EXPECT_EQ(ReadNumericSetting(options.Snapshot(), numeric_settings::kSpeed), c.speed);
    }
}

}  // namespace
