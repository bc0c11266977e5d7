#pragma once
// The modem pool: the modems of the list "ModemList" with their hours of service, operators,
// busy flags and counts of failed initialisations. The port manager owns the one pool and
// runs every operation under its own lock; the pool has no lock of its own.
//
// A modem serves an operator when the operator asked for is "Не важно" (any), or its operators
// hold "Не важно" or the operator; names are compared without regard to letter case, Cyrillic
// included. A modem with kMaxErrors failed initialisations is out of service until a reload.

#include <string>
#include <vector>

#include "storage/options_file.h"

class HourWindows;

// How a pool modem is attached (the connection kinds of the lists).
constexpr int kModemOverSerial = 0;
constexpr int kModemOverTcp = 2;

struct ModemDataItem {
    int type = kModemOverSerial;
    std::string address;
    int beginHour = 0;
    int endHour = 24;
    std::string initString;
    int speed = 19200;
    bool rtsCts = false;
    bool toneDial = true;
    std::vector<std::string> operators;
    int errorCount = 0;  // a modem with kMaxErrors failures is out of service
    bool busy = false;
};

class TModemList {
public:
    static constexpr int kMaxErrors = 5;
    // The answer of FindModemHour when no modem is available at any hour.
    static constexpr int kNoModemHour = 48;

    // Rebuilds the pool from the entries of "ModemList" in the settings (an empty pool before
    // they are open): every modem is free again and its error count 0.
    void Load();
    // The same from entries of the list's 11 fields, in list order: only enabled entries ("1"
    // in field 4), the first of each address; malformed hours and speeds take their defaults.
    void LoadEntries(const EntryList& entries);
    int Count() const { return static_cast<int>(modems_.size()); }
    // A copy of the modem at index; a modem with the defaults for an index out of range.
    ModemDataItem GetItem(int index) const;
    // The index of the modem taken for a call now, marked busy; -1 when none fits.
    int AcquireModem(const std::string& op);
    // Whether a modem for the operator is available within the device's hours, and from which
    // hour on (24 and above: that hour minus 24 of the next day).
    bool FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                       int& nextHour) const;
    // The index of the modem with exactly this address, searched from the last; -1 when none.
    int IndexOf(const std::string& address) const;
    // An address that is not in the pool leaves the pool as it is.
    void Release(const std::string& address);
    void AddError(const std::string& address);
    void ClearErrors(const std::string& address);

private:
    bool Serves(const ModemDataItem& modem, const std::string& op) const;

    std::vector<ModemDataItem> modems_;
};
