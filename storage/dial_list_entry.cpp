/*
 * Reads device entry fields through EntryField, so a short entry yields empty texts. It also
 * converts older six-field entries: the first five fields are kept, a direct line's prefix is
 * stripped from the address, and five default fields are appended.
 */
#include "storage/dial_list_entry.h"

#include <string_view>

#include "storage/list_entry_field.h"
#include "storage/list_entry_texts.h"
#include "storage/whole_number.h"

namespace {

// How the older format wrote a direct line: this prefix, then the port name.
constexpr std::string_view kOldDirectPrefix = "Прямое:";
// The prefix is cut by characters, not bytes: its Cyrillic letters take two bytes each in UTF-8.
constexpr size_t kOldDirectPrefixCharacters = 7;

// The text without its first `count` characters, counted in UTF-8 so no character is cut.
std::string WithoutFirstCharacters(const std::string& utf8, size_t count) {
    size_t position = 0;
    for (size_t characters = 0; position < utf8.size() && characters < count; ++characters) {
        ++position;
        while (position < utf8.size() && (static_cast<unsigned char>(utf8[position]) & 0xC0) == 0x80) ++position;
    }
    return utf8.substr(position);
}

}  // namespace

int DialListEntry::ConnectType(const FieldList& entry) {
    const std::string& kind = EntryField(entry, kConnectKind);
    if (kind == list_texts::kTcpIp) return 2;
    if (kind == list_texts::kModem) return 1;
    return 0;
}

int DialListEntry::GatewayNumber(const FieldList& entry) {
    // Only a text that is not a whole number becomes 0; a number out of range, such as 300, is
    // returned as it is.
    return ParseWholeNumber(EntryField(entry, kGateway)).value_or(0);
}

std::optional<int> DialListEntry::ParseGatewayNumber(std::string_view text) {
    const std::optional<int> number = ParseWholeNumber(text);
    if (!number || *number < 0 || *number > kLastGatewayNumber) return std::nullopt;
    return number;
}

std::optional<int> DialListEntry::GatewayOfField(std::string_view field) {
    // An empty field is what is stored for no gateway, so here it means 0, while
    // ParseGatewayNumber rejects it.
    if (field.empty()) return 0;
    return ParseGatewayNumber(field);
}

bool DialListEntry::IsEnabled(const FieldList& entry) { return EntryField(entry, kEnabled) == list_texts::kEnabled; }

FieldList DialListEntry::FromOldEntry(FieldList old) {
    // Keeps fields 0 to 4 and drops the old sixth field, so the five appended defaults (any
    // operator, hours 0 to 24, the device type and the general group) make exactly kFieldCount
    // fields.
    old.resize(kOperator);
    std::string& address = old[kAddress];
    if (address.find(kOldDirectPrefix) != std::string::npos) {
        address = WithoutFirstCharacters(address, kOldDirectPrefixCharacters);
    }
    for (std::string_view field : {list_texts::kAnyOperator, std::string_view("0"), std::string_view("24"),
                                   list_texts::kDeviceType, list_texts::kGeneralGroup}) {
        old.emplace_back(field);
    }
    return old;
}
