#pragma once
// The loaders of the lists of the settings file, through which the windows and the modem pool
// read them, and the order of the device list. Each call reads and parses the file once, anew.
//
// A loaded entry list holds entries of exactly the format's number of fields (dial_list_entry.h,
// modem_list_entry.h); an entry with another number is left out of it without a message. A
// caller that writes the list back asks for those entries too (unreadable: their values as the
// file holds them, in their order), so that the save keeps them (TOptions::WriteList).

#include <cstddef>

#include "storage/options_file.h"

// Clears the list and loads "DialList"; while that section does not exist, the older sections
// "Direct", "Modem" and "TCP_IP" converted instead (the file keeps them as they are). Sorted by
// CompareDialItems.
void GetDialList(const TOptions& options, EntryList& list, StringList* unreadable = nullptr);
// Clears the list and loads "CurDataList", or, while it does not exist, the older "CurData"
// converted. Not sorted.
void GetCurDataList(const TOptions& options, EntryList& list, StringList* unreadable = nullptr);
// Clears the list and loads "ModemList".
void GetModemList(const TOptions& options, EntryList& list, StringList* unreadable = nullptr);
// Append the names of "OperatorList" or "GroupList" to what the list holds.
void GetOperatorList(const TOptions& options, StringList& list);
void GetGroupList(const TOptions& options, StringList& list);

// The order of devices i and j (negative, 0, positive): by address, then by comment, both in the
// user's collation with letter case significant, then by gateway number as a number.
int CompareDialItems(const EntryList& list, size_t i, size_t j);
// Sorts the devices by CompareDialItems; devices equal in all three keep no particular order.
void SortDialList(EntryList& list);
