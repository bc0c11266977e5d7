#include "ports/modem_list.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/text_case.h"
#include "storage/comma_text.h"
#include "storage/hour_windows.h"
#include "storage/time_helpers.h"

namespace {

// Fields of a "ModemList" entry as the pool reads them.
enum ModemField : size_t {
    kFieldKind = 0,
    kFieldAddress = 1,
    kFieldEnabled = 4,
    kFieldOperators = 5,
    kFieldBeginHour = 6,
    kFieldEndHour = 7,
    kFieldInit = 8,
    kFieldSpeed = 9,
    kFieldFlags = 10,
    kModemFieldCount = 11,
};
constexpr int kDefaultSpeed = 19200;

std::optional<int> WholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

int HourOr(const std::string& text, int low, int high, int substitute) {
    const int hour = WholeNumber(text).value_or(-1);
    return hour >= low && hour <= high ? hour : substitute;
}

ModemDataItem ModemFromEntry(const std::vector<std::string>& fields) {
    ModemDataItem modem;
    modem.type = fields[kFieldKind] == "TCP_IP" ? kModemOverTcp : kModemOverSerial;
    modem.address = fields[kFieldAddress];
    modem.operators = storage::CommaTextToFields(fields[kFieldOperators]);
    modem.beginHour = HourOr(fields[kFieldBeginHour], 0, 23, 0);
    modem.endHour = HourOr(fields[kFieldEndHour], 1, 24, 24);
    modem.initString = fields[kFieldInit];
    modem.speed = WholeNumber(fields[kFieldSpeed]).value_or(kDefaultSpeed);
    // The editor always writes two letters: tone or pulse, then RTS/CTS or none. A shorter
    // field sets neither flag rather than reading past it.
    const std::string& flags = fields[kFieldFlags];
    modem.toneDial = flags.size() >= 2 && flags[0] == 'T';
    modem.rtsCts = flags.size() >= 2 && flags[1] == 'R';
    return modem;
}

}  // namespace

void TModemList::LoadEntries(const std::vector<std::vector<std::string>>& entries) {
    modems_.clear();
    for (const auto& fields : entries) {
        if (fields.size() != kModemFieldCount || fields[kFieldEnabled] != "1") continue;
        if (IndexOf(fields[kFieldAddress]) >= 0) continue;
        modems_.push_back(ModemFromEntry(fields));
    }
}

ModemDataItem TModemList::GetItem(int index) const {
    if (index < 0 || index >= Count()) return {};
    return modems_[static_cast<size_t>(index)];
}

bool TModemList::Serves(const ModemDataItem& modem, const std::string& op) const {
    if (op == kAnyOperator) return true;
    return std::any_of(modem.operators.begin(), modem.operators.end(), [&](const std::string& served) {
        return platform::EqualIgnoringCase(served, kAnyOperator) || platform::EqualIgnoringCase(served, op);
    });
}

int TModemList::AcquireModem(const std::string& op) {
    const int hour = CurrentHour();
    for (int index = 0; index < Count(); ++index) {
        ModemDataItem& modem = modems_[static_cast<size_t>(index)];
        if (!Serves(modem, op) || modem.busy || modem.errorCount >= kMaxErrors) continue;
        if (!HourWindows(modem.beginHour, modem.endHour).Contains(hour)) continue;
        modem.busy = true;
        return index;
    }
    return -1;
}

bool TModemList::FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                               int& nextHour) const {
    nextHour = kNoModemHour;
    bool found = false;
    for (const ModemDataItem& modem : modems_) {
        if (!Serves(modem, op) || modem.errorCount >= kMaxErrors) continue;
        HourWindows both;
        if (!both.Intersect(deviceHours, HourWindows(modem.beginHour, modem.endHour))) continue;
        const int start = both.NextStart(hour);
        if (start == hour) {
            nextHour = hour;
            return true;
        }
        if (start < nextHour) {
            nextHour = start;
            found = true;
        }
    }
    return found;
}

int TModemList::IndexOf(const std::string& address) const {
    for (int index = Count() - 1; index >= 0; --index) {
        if (modems_[static_cast<size_t>(index)].address == address) return index;
    }
    return -1;
}

void TModemList::Release(const std::string& address) {
    const int index = IndexOf(address);
    if (index >= 0) modems_[static_cast<size_t>(index)].busy = false;
}

void TModemList::AddError(const std::string& address) {
    const int index = IndexOf(address);
    if (index < 0) return;
    int& count = modems_[static_cast<size_t>(index)].errorCount;
    if (count < kMaxErrors) ++count;
}

void TModemList::ClearErrors(const std::string& address) {
    const int index = IndexOf(address);
    if (index >= 0) modems_[static_cast<size_t>(index)].errorCount = 0;
}

// The reader of "ModemList" entries comes with the list loaders; until then the pool stays empty.
void TModemList::Load() { LoadEntries({}); }
