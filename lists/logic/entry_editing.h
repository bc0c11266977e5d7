#pragma once
// What the device and modem editors share: how an entry's address splits into address and
// TCP port, how its hours show, the checks of the hour edits, and the texts both use.

#include <optional>
#include <string>
#include <vector>

// The operator field of a device, and of a modem's operators, that means any operator.
inline constexpr const char* kAnyOperator = "Не важно";
// What the address edit shows for a serial port, where the port box holds the address.
inline constexpr const char* kDirectPlaceholder = "Прямое";
inline constexpr const char* kDefaultTcpPort = "10001";

// An entry's address field: the part before its first ":" and the TCP port after it; without
// ":" the whole field and the port "10001".
struct SplitAddress {
    std::string address;
    std::string port;
    bool operator==(const SplitAddress&) const = default;
};
SplitAddress SplitEntryAddress(const std::string& field);

// An edit's text as a whole number, or the number given for a text that is none.
int NumberOr(const std::string& text, int notANumber);

// The hours of an entry as the editors show them: a begin outside 0..23 shows as 0, an end
// outside 1..24 as 24; 0 and 24 is the whole day.
struct EntryHours {
    int begin = 0;
    int end = 24;
    bool AllDay() const { return begin == 0 && end == 24; }
    bool operator==(const EntryHours&) const = default;
};
EntryHours HoursFromEntry(const std::string& beginField, const std::string& endField);

// The refusal of an hour edit: which of the two, and its message; nothing when both are good.
// An end not above the begin is good: the hours then run through midnight.
struct HourRefusal {
    bool atBegin;
    std::string text;
};
std::optional<HourRefusal> CheckHours(const std::string& beginText, const std::string& endText);

// The field of an entry, when the entry holds it.
const std::string* EntryField(const std::vector<std::string>& entry, size_t index);
// The index of the item equal to text, -1 when none.
int ItemIndex(const std::vector<std::string>& items, const std::string& text);
