/*
 * Builds a poll row from one device-list entry and resets a row's results before a new round. The
 * entry's fields go into the Device record the reading window takes, and the group stays on the
 * row.
 */
#include "lists/logic/device_data_item.h"

#include "lists/logic/poll_services.h"
#include "storage/dial_list_entry.h"
#include "storage/whole_number.h"

namespace {

// Falls back to the given number when the field reads as no whole number.
int NumberOr(const std::string& text, int otherwise) {
    const auto number = ParseWholeNumber(text);
    return number ? *number : otherwise;
}

}  // namespace

TDeviceDataItem::TDeviceDataItem() = default;

TDeviceDataItem::~TDeviceDataItem() = default;

std::unique_ptr<TDeviceDataItem> TDeviceDataItem::FromEntry(const FieldList& entry) {
    auto item = std::make_unique<TDeviceDataItem>();
    DeviceDataParam& device = item->Device;
    device.ConnectType = DialListEntry::ConnectType(entry);
    device.Address = entry[DialListEntry::kAddress];
    device.Comment = entry[DialListEntry::kComment];
    device.Operator = entry[DialListEntry::kOperator];
    device.DeviceType = entry[DialListEntry::kDeviceType];
    device.GateField = entry[DialListEntry::kGateway];
    // An hour field that is no number gives the whole day, 0 to 24. A number is taken as it
    // stands, without the 0..23 and 1..24 limits the editors apply.
    device.BeginHour = NumberOr(entry[DialListEntry::kBeginHour], 0);
    device.EndHour = NumberOr(entry[DialListEntry::kEndHour], 24);
    item->Group = entry[DialListEntry::kGroup];
    return item;
}

void TDeviceDataItem::ClearResults() {
    DeviceNumber.clear();
    DayBeginText.clear();
    DayEndText.clear();
    HourBeginText.clear();
    HourEndText.clear();
    JurnalDateText.clear();
    State = kRowWaiting;
}
