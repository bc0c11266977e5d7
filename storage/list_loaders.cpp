#include "storage/list_loaders.h"

#include <algorithm>
#include <string_view>

#include "platform/text_collation.h"
#include "storage/dial_list_entry.h"
#include "storage/list_entry_field.h"
#include "storage/modem_list_entry.h"

namespace {

constexpr std::string_view kDialList = "DialList";
constexpr std::string_view kCurDataList = "CurDataList";
constexpr std::string_view kModemList = "ModemList";
constexpr std::string_view kOperatorList = "OperatorList";
constexpr std::string_view kGroupList = "GroupList";
constexpr std::string_view kOldDialSections[] = {"Direct", "Modem", "TCP_IP"};
constexpr std::string_view kOldCurDataSections[] = {"CurData"};

// One snapshot for the new section and the old ones, so the file is parsed once. The old
// sections are read only while the new one does not exist: once a list has been saved, even
// empty, what a person deleted from it must not come back from the old format.
template <size_t N>
void LoadDeviceList(const TOptions& options, std::string_view section, const std::string_view (&oldSections)[N],
                    EntryList& list, StringList* unreadable) {
    list.clear();
    if (unreadable) unreadable->clear();
    const OptionsSnapshot settings = options.Snapshot();
    if (settings.SectionExists(section)) {
        settings.ReadList(section, list, static_cast<int>(DialListEntry::kFieldCount), unreadable);
        return;
    }
    for (std::string_view old : oldSections) settings.ReadOldList(old, list);
    for (FieldList& entry : list) entry = DialListEntry::FromOldEntry(std::move(entry));
}

int CompareDevices(const FieldList& a, const FieldList& b) {
    for (size_t field : {DialListEntry::kAddress, DialListEntry::kComment}) {
        if (int order = platform::CollateTexts(EntryField(a, field), EntryField(b, field)); order != 0) return order;
    }
    // Compared, not subtracted: gateway texts are hand-editable and their difference can overflow.
    const int gatewayA = DialListEntry::GatewayNumber(a);
    const int gatewayB = DialListEntry::GatewayNumber(b);
    return (gatewayA > gatewayB) - (gatewayA < gatewayB);
}

}  // namespace

void GetDialList(const TOptions& options, EntryList& list, StringList* unreadable) {
    LoadDeviceList(options, kDialList, kOldDialSections, list, unreadable);
    SortDialList(list);
}

void GetCurDataList(const TOptions& options, EntryList& list, StringList* unreadable) {
    LoadDeviceList(options, kCurDataList, kOldCurDataSections, list, unreadable);
}

void GetModemList(const TOptions& options, EntryList& list, StringList* unreadable) {
    list.clear();
    if (unreadable) unreadable->clear();
    options.ReadList(kModemList, list, static_cast<int>(ModemListEntry::kFieldCount), unreadable);
}

void GetOperatorList(const TOptions& options, StringList& list) { options.ReadStrings(kOperatorList, list); }

void GetGroupList(const TOptions& options, StringList& list) { options.ReadStrings(kGroupList, list); }

int CompareDialItems(const EntryList& list, size_t i, size_t j) { return CompareDevices(list[i], list[j]); }

void SortDialList(EntryList& list) {
    std::sort(list.begin(), list.end(),
              [](const FieldList& a, const FieldList& b) { return CompareDevices(a, b) < 0; });
}
