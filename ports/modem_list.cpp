#include "ports/modem_list.h"

void TModemList::Load() { modems_.clear(); }

ModemDataItem TModemList::GetItem(int index) const {
    if (index < 0 || index >= Count()) return {};
    return modems_[static_cast<size_t>(index)];
}

// Choosing a modem needs the hours of service of each, which only the loader fills in; with
// the pool always empty until it exists, no modem can be taken and no hour offered.
int TModemList::AcquireModem(const std::string& /*op*/) { return -1; }

bool TModemList::FindModemHour(const std::string& /*op*/, int /*hour*/,
                               const HourWindows& /*deviceHours*/, int& nextHour) const {
    nextHour = kNoModemHour;
    return false;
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
