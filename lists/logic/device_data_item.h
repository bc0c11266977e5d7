#pragma once
// One device of the poll by list: the record the poll window hands to the reading window
// (DeviceDataParam) and the record of one row of the poll window (TDeviceDataItem), with the
// row states.

#include <memory>
#include <string>
#include <vector>

#include "app/logic/device_data_param.h"
#include "platform/local_clock.h"
#include "storage/options_file.h"

class Port;
class PollJob;

// Row states. 101 to 103 are those of a running attempt; 3 is not used.
enum DeviceRowState : int {
    kRowWaiting = 0,
    kRowDone = 1,
    kRowFailed = 2,
    kRowInterrupted = 4,
    kRowNoModem = 5,
    kRowConnecting = 101,
    kRowTransferring = 102,
    kRowFinishing = 103,
};

class TDeviceDataItem {
public:
    TDeviceDataItem();
    ~TDeviceDataItem();
    TDeviceDataItem(const TDeviceDataItem&) = delete;
    TDeviceDataItem& operator=(const TDeviceDataItem&) = delete;

    // A row for a device entry of the device list.
    static std::unique_ptr<TDeviceDataItem> FromEntry(const FieldList& entry);
    // Empties the device number and the date texts and sets the state to waiting.
    void ClearResults();

    // The device as the reading window takes it.
    DeviceDataParam Device;
    std::string Group;
    platform::LocalTime NextTime{};
    std::string DeviceNumber;
    std::string DayBeginText, DayEndText;
    std::string HourBeginText, HourEndText;
    std::string JurnalDateText;
    int State = kRowWaiting;
    std::vector<std::string> Log;  // kept in memory only
    int Attempts = 0;
    Port* Channel = nullptr;  // the line of the running attempt, until the job announces its return
    std::unique_ptr<PollJob> Reader;  // the attached job; the job itself frees itself
};
