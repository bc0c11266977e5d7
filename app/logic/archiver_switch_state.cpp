/*
 * Turns the archiver's version and its optional flag byte into the switch dialog's state. The
 * checks run in order: too old, always on, flag still needed, then bit 0 of the flag.
 */
#include "app/logic/archiver_switch_state.h"

#include <cstdio>

namespace {

// Versions below this have no switch; the view then only reports oldVersion.
constexpr unsigned kFirstSwitchableVersion = 0x102;
// From this version on the archiver always records hours; its switch is not offered.
constexpr unsigned kAlwaysOnVersion = 0x201;

// The "on" view, whose button turns hour archives off; enabled is false when the version always
// records.
ArchiverSwitchView On(bool enabled) { return {false, false, "Включено", "Выключить", kSwitchOff, enabled}; }

}  // namespace

std::string ArchiverVersionCaption(unsigned version) {
    char text[48];
    // The high and low bytes are printed in lower-case hexadecimal, so 0x201 gives "2.1".
    std::snprintf(text, sizeof text, "%x.%x", (version >> 8) & 0xFF, version & 0xFF);
    return std::string("Архиватор версии ") + text;
}

ArchiverSwitchView ArchiverSwitchFor(unsigned version, std::optional<uint8_t> flag) {
    if (version < kFirstSwitchableVersion) return {true, false, {}, {}, 0, false};
    if (version >= kAlwaysOnVersion) return On(false);
    // The version can switch but the flag is not known yet: the caller reads it and calls again.
    if (!flag) return {false, true, {}, {}, 0, false};
    if (*flag & 1) return On(true);
    return {false, false, "Выключено", "Включить", kSwitchOn, true};
}

uint8_t SwitchedFlag(uint8_t flag, int direction) {
    // Only bit 0 changes, so flag 0x83 switched off gives 0x82.
    return direction == kSwitchOff ? uint8_t(flag & ~1u) : uint8_t(flag | 1u);
}
