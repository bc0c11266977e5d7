#pragma once
// The check of the gateway number field when the user leaves it: 0 (no gateway) to 255.

#include <string>

struct GateNumberCheck {
    enum class Outcome { Unchanged, Refused, Accepted };
    Outcome outcome = Outcome::Unchanged;
    int value = 0;      // Accepted: the new gateway number
    std::string text;   // Accepted: what the field shows now ("007" becomes "7")
};

// An empty text changes nothing; text that is not a whole decimal number counts as -1 and is
// refused like any value outside 0..255.
GateNumberCheck CheckGateNumberText(const std::string& text);

// The message and caption of a refused value.
inline constexpr const char* kGateNumberRefusedText = "Вы ввели неправильное число. Должно быть от 1 до 255";
inline constexpr const char* kInputErrorCaption = "ОШИБКА ВВОДА";
