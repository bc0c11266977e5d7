/*
 * Reads one numeric setting and falls back to its default when the stored value is outside its
 * limits.
 */
#include "storage/numeric_settings.h"

#include "storage/options_snapshot.h"

int ReadNumericSetting(const OptionsSnapshot& options, const NumericSetting& setting) {
    const int value = options.ReadInteger(setting.key, setting.defaultValue);
    return setting.Accepts(value) ? value : setting.defaultValue;
}
