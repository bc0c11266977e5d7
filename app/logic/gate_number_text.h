#pragma once
// The gateway number field: its check when the user leaves it or presses a read button (0, no
// gateway, to 255), and how a device list's gateway field is shown and told when it names no
// gateway.

#include <string>

struct GateNumberCheck {
    enum class Outcome { Unchanged, Refused, Accepted };
    Outcome outcome = Outcome::Unchanged;
    int value = 0;      // Accepted: the new gateway number
    std::string text;   // Accepted: what the field shows now ("007" becomes "7")
};

// An empty text changes nothing; any other text is refused unless it is a gateway number by the
// rule the device lists and their editor keep (DialListEntry::ParseGatewayNumber).
GateNumberCheck CheckGateNumberText(const std::string& text);

// The message and caption of a refused value.
inline constexpr const char* kGateNumberRefusedText = "Вы ввели неправильное число. Должно быть от 1 до 255";
inline constexpr const char* kInputErrorCaption = "ОШИБКА ВВОДА";

// What shows of a device list's gateway field: the number it names (empty as 0, "007" as 7), or
// the field as stored when it names none, so that it is never taken for a gateway it is not.
std::string ListedGateText(const std::string& field);

// The fault of a device list's gateway field that names no gateway; empty when it names one.
std::string ListedGateFault(const std::string& field);

// The message a refused field is told with: while it still shows the device list's field, that
// field's fault as the poll tells it; else the message of a typed number.
std::string GateNumberRefusedText(const std::string& shown, const std::string& listedField);
