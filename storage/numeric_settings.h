#pragma once
// The numeric settings of section "Options" with the values the program works with. One rule
// for each: the settings dialog accepts a value only within its limits, and a value that the
// file holds outside them (a hand edit, an older version) is read as the setting's default, so
// that no value from the file can leave the poll without a line, without an attempt, or the
// lines without a speed.

#include <atomic>
#include <climits>
#include <string_view>

#include "platform/serial_device_speed.h"
#include "storage/global_settings.h"

class OptionsSnapshot;

struct NumericSetting {
    std::string_view key;
    std::atomic<int>* value;  // the process-wide value (global_settings.h)
    int defaultValue;
    int low;
    int high;

    constexpr bool Accepts(int candidate) const { return candidate >= low && candidate <= high; }
};

namespace numeric_settings {

// Any speed a serial line can be set to, as the file gives it (1200 included, a multiple of 2400
// or not); the dialog shows it without letting it be typed and writes it back as it is.
inline constexpr NumericSetting kSpeed{"RS232_Speed", &RS232_Speed, 19200, platform::kLowestSerialSpeed, INT_MAX};
inline constexpr NumericSetting kDialTimeOut{"DialTimeOut", &DialTimeOut, 200, 1, 200};
inline constexpr NumericSetting kDialMAXNum{"DialMAXNum", &DialMAXNum, 10, 1, 100};
inline constexpr NumericSetting kMaxConnections{"GlobalMaxConnections", &GlobalMaxConnections, 16, 1, 100};

}  // namespace numeric_settings

// The setting's value in the file; its default when the key is missing, is not a whole number
// or holds a value the setting does not accept.
int ReadNumericSetting(const OptionsSnapshot& options, const NumericSetting& setting);
