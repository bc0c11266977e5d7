#pragma once
// A value that a dialog refuses: the message box to show and the control that gets the focus,
// so that the user corrects it there. Control is each dialog's own list of its controls.

#include <string>

#include "platform/ui_bridge.h"

template <typename Control>
struct InputRefusal {
    std::string text;
    std::string caption;
    Control focus;

    bool operator==(const InputRefusal&) const = default;
    // Shows the message box with the error icon.
    void Show() const { platform::ShowMessage(text, caption, platform::MessageIcon::Error); }
};

// The caption of every refused entry but a few speed checks.
inline constexpr const char* kInputErrorCaption = "ОШИБКА ВВОДА";
// The caption the program's own failures (a settings file it cannot write, a text that is no
// whole number) are shown with.
inline constexpr const char* kProgramCaption = "Лорвеникс";
