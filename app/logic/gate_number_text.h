#pragma once
// The check of the gateway number field when the user leaves it: 0 (no gateway) to 255.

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
