#pragma once
// The settings dialog without its widgets: what its controls show, and the checks, take-over
// and saving of its "Ok".
//
// "Ok" checks the values in the dialog's order against the limits of their settings (the same
// limits the start-up reading keeps to, numeric_settings.h) and takes each into its
// process-wide setting as soon as it has passed; the first refusal ends there, with the values
// before it already in effect for this run and nothing written. When every value passes, the
// keys of section "Options" are written in a fixed order (the main buttons last). Lines already
// handed out by the port manager are left alone: the new speed, flow control and cap apply to
// lines taken afterwards.

#include <optional>
#include <string>

#include "app/logic/input_refusal.h"

class TOptions;

// The texts of the dialog's edits and the marks of its boxes.
struct OptionsForm {
    std::string speed;  // read-only in the dialog: the speed in use, written back as it is
    std::string portName;
    std::string dialTimeOut;
    std::string tryCount;
    std::string maxConnections;
    bool rtsCts = false;
    bool readHourArch = false;
    bool curDataIfModem = false;
    bool onOneDevice = false;
    bool onArchivator = false;
    bool onDialList = false;
    bool onCurrentDataList = false;

    bool operator==(const OptionsForm&) const = default;
};

enum class OptionsControl { None, Speed, ModemTimeOut, TryCount, MaxConnections };

using OptionsRefusal = InputRefusal<OptionsControl>;

// The controls' contents from the process-wide settings.
OptionsForm LoadOptionsForm();

// "Ok": nothing when every value was taken over and written, else what was refused.
std::optional<OptionsRefusal> SaveOptionsForm(const OptionsForm& form, TOptions& options);
