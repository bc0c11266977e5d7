/*
 * Keeps the modem pool built from settings entries, picks a modem for a call and tracks which
 * modems are busy and how often they failed. Load or LoadEntries rebuild the list. AcquireModem
 * marks the first fitting modem busy, and Release frees it by address. AddError and ClearErrors
 * keep the failure count that AcquireModem and FindModemHour check, and FindModemHour reports when
 * service starts.
 */
#include "ports/modem_list.h"

#include <algorithm>

#include "platform/text_case.h"
#include "storage/comma_text.h"
#include "storage/hour_windows.h"
#include "storage/list_entry_texts.h"
#include "storage/list_loaders.h"
#include "storage/modem_list_entry.h"
#include "storage/time_helpers.h"
#include "storage/whole_number.h"

namespace {

using Field = ModemListEntry;
constexpr int kDefaultSpeed = 19200;

// An unparseable text gives -1, which lies outside every range here, so it takes the substitute,
// as an out-of-range number does: "25" with 0..23 gives 0.
int HourOr(const std::string& text, int low, int high, int substitute) {
    const int hour = ParseWholeNumber(text).value_or(-1);
    return hour >= low && hour <= high ? hour : substitute;
}

ModemDataItem ModemFromEntry(const FieldList& fields) {
    ModemDataItem modem;
    modem.type = Field::AttachmentType(fields);
    modem.address = fields[Field::kAddress];
    modem.operators = storage::CommaTextToFields(fields[Field::kOperators]);
    modem.beginHour = HourOr(fields[Field::kBeginHour], 0, 23, 0);
    // The end hour ranges over 1..24, so "0" or a malformed end becomes 24, the end of the day.
    modem.endHour = HourOr(fields[Field::kEndHour], 1, 24, 24);
    modem.initString = fields[Field::kInitString];
    // The speed has no range check: only text that does not parse falls back to 19200.
    modem.speed = ParseWholeNumber(fields[Field::kSpeed]).value_or(kDefaultSpeed);
    modem.toneDial = Field::ToneDial(fields);
    modem.rtsCts = Field::RtsCts(fields);
    return modem;
}

}  // namespace

void TModemList::Load() {
    EntryList entries;
    if (Options) GetModemList(*Options, entries);
    LoadEntries(entries);
}

void TModemList::LoadEntries(const EntryList& entries) {
    modems_.clear();
    for (const FieldList& fields : entries) {
        if (fields.size() != Field::kFieldCount || !Field::IsEnabled(fields)) continue;
        // The address is looked up among the modems already loaded, so the first entry of an
        // address wins and later duplicates are dropped.
        if (IndexOf(fields[Field::kAddress]) >= 0) continue;
        modems_.push_back(ModemFromEntry(fields));
    }
}

ModemDataItem TModemList::GetItem(int index) const {
    if (index < 0 || index >= Count()) return {};
    return modems_[static_cast<size_t>(index)];
}

bool TModemList::Serves(const ModemDataItem& modem, const std::string& op) const {
    // The any-operator request matches without looking at the modem's operators.
    if (op == list_texts::kAnyOperator) return true;
    return std::any_of(modem.operators.begin(), modem.operators.end(), [&](const std::string& served) {
        return platform::EqualIgnoringCase(served, list_texts::kAnyOperator) || platform::EqualIgnoringCase(served, op);
    });
}

int TModemList::AcquireModem(const std::string& op) {
    const int hour = CurrentHour();
    for (int index = 0; index < Count(); ++index) {
        ModemDataItem& modem = modems_[static_cast<size_t>(index)];
        // Modems are tried in list order; the first one that is free, under the error limit and
        // inside its hours is taken.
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
        // A window open at this very hour is the best answer, so the search stops there.
        if (start == hour) {
            nextHour = hour;
            return true;
        }
        // Otherwise the earliest later start is kept. nextHour starts at 48, so the first start
        // below 48 counts as found.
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
    // The count stops at kMaxErrors, which keeps the modem out of service without overflowing.
    if (count < kMaxErrors) ++count;
}

void TModemList::ClearErrors(const std::string& address) {
    const int index = IndexOf(address);
    if (index >= 0) modems_[static_cast<size_t>(index)].errorCount = 0;
}
