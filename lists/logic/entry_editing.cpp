/*
 * Helpers the entry editors share: splitting an address at its first colon, reading edit texts as
 * numbers, clamping and checking hour fields, and bounds-checked access to entry fields and list
 * items.
 */
#include "lists/logic/entry_editing.h"

#include <algorithm>

#include "storage/whole_number.h"

SplitAddress SplitEntryAddress(const std::string& field) {
    const size_t colon = field.find(':');
    // For example, "COM1" gives {"COM1", "10001"} and "host:502" gives {"host", "502"}; a second
    // colon stays in the port.
    if (colon == std::string::npos) return {field, kDefaultTcpPort};
    return {field.substr(0, colon), field.substr(colon + 1)};
}

int NumberOr(const std::string& text, int notANumber) { return ParseWholeNumber(text).value_or(notANumber); }

EntryHours HoursFromEntry(const std::string& beginField, const std::string& endField) {
    // -1 marks a field that is no number, so it falls outside both ranges and is replaced. A begin
    // of "25" shows as 0, and an end of "0" or "x" shows as 24.
    EntryHours hours{NumberOr(beginField, -1), NumberOr(endField, -1)};
    if (hours.begin < 0 || hours.begin > 23) hours.begin = 0;
    if (hours.end < 1 || hours.end > 24) hours.end = 24;
    return hours;
}

std::optional<HourRefusal> CheckHours(const std::string& beginText, const std::string& endText) {
    const int begin = NumberOr(beginText, -1);
    if (begin < 0 || begin > 23) return HourRefusal{true, "Время начала интервала должно быть от 0 до 23 часов"};
    const int end = NumberOr(endText, -1);
    if (end < 1 || end > 24)
        return HourRefusal{false,
                           "Время конца интервала должно быть от 1 до 24 часов. Если Время конца интервала меньше или "
                           "равно Время начала интервала, то считается что интервал включает полночь."};
    return std::nullopt;
}

const std::string* EntryField(const std::vector<std::string>& entry, size_t index) {
    return index < entry.size() ? &entry[index] : nullptr;
}

int ItemIndex(const std::vector<std::string>& items, const std::string& text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : int(found - items.begin());
}
