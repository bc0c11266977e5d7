#include "lists/logic/device_data_item.h"

#include "lists/logic/poll_services.h"
#include "storage/dial_list_entry.h"
#include "storage/whole_number.h"

namespace {

int NumberOr(const std::string& text, int otherwise) {
    const auto number = ParseWholeNumber(text);
    return number ? *number : otherwise;
}

}  // namespace

TDeviceDataItem::TDeviceDataItem() = default;

TDeviceDataItem::~TDeviceDataItem() = default;

std::unique_ptr<TDeviceDataItem> TDeviceDataItem::FromEntry(const FieldList& entry) {
    auto item = std::make_unique<TDeviceDataItem>();
    item->ConnectType = DialListEntry::ConnectType(entry);
    item->Address = entry[DialListEntry::kAddress];
    item->Comment = entry[DialListEntry::kComment];
    item->Operator = entry[DialListEntry::kOperator];
    item->DeviceType = entry[DialListEntry::kDeviceType];
    item->Group = entry[DialListEntry::kGroup];
    item->GateNumber = static_cast<uint8_t>(DialListEntry::GatewayNumber(entry) & 0xFF);
    item->BeginHour = NumberOr(entry[DialListEntry::kBeginHour], 0);
    item->EndHour = NumberOr(entry[DialListEntry::kEndHour], 24);
    return item;
}

DeviceDataParam TDeviceDataItem::Param() const {
    return {ConnectType, Address, Comment, Operator, BeginHour, EndHour, GateNumber, DeviceType};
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
