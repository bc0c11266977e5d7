/*
 * Reads and writes the connection history in its INI file and prepares what the number box offers.
 * LastKind and Entries read the file, AddToHistory edits the list in memory, and Save writes the
 * kind first and then each item under its index. In the file a modem entry keeps its operator's
 * name after '@', while in memory it keeps the operator's place in the box. Reading and writing
 * must therefore be given the same operator list.
 */
#include "app/logic/connection_history.h"

#include <algorithm>
#include <charconv>

#include "app/logic/read_window_layout.h"
#include "storage/list_entry_texts.h"

namespace {

// Kinds without a section, such as the archiver, get null. Entries then returns nothing and Save
// writes only the kind.
const char* SectionOf(int kind) {
    switch (kind) {
        case kKindDirect: return "DIRECT";
        case kKindModem: return "MODEM";
        case kKindTcp: return "TCP_IP";
        default: return nullptr;
    }
}

int OperatorPlace(const std::string& name, const std::vector<std::string>& operatorItems) {
    const auto found = std::find(operatorItems.begin(), operatorItems.end(), name);
    // An operator name that is no longer in the box maps to place 0, meaning no operator.
    return found == operatorItems.end() ? 0 : static_cast<int>(found - operatorItems.begin());
}

}  // namespace

int ConnectionHistory::LastKind() const {
    const std::string text = file_.ReadString("Options", "OldConnectType", "0");
    int kind = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), kind);
    // The whole text must be a number, so "3x" or an empty value falls back to the direct kind.
    if (error != std::errc() || end != text.data() + text.size()) return kKindDirect;
    switch (kind) {
        case kKindDirect:
        case kKindModem:
        case kKindTcp:
        case kKindArchiver: return kind;
        default: return kKindDirect;
    }
}

HistoryItems ConnectionHistory::Entries(int kind, const std::vector<std::string>& operatorItems) const {
    HistoryItems items;
    const char* section = SectionOf(kind);
    if (!section) return items;
    for (const platform::IniEntry& entry : file_.ReadSection(section)) {
        // Only modem values are split, at the first '@': "123@Op" gives the text "123" and the
        // place of "Op". Other kinds keep the whole value, '@' included.
        const size_t at = entry.value.find('@');
        if (kind == kKindModem && at != std::string::npos)
            items.push_back({entry.value.substr(0, at), OperatorPlace(entry.value.substr(at + 1), operatorItems)});
        else
            items.push_back({entry.value, 0});
    }
    return items;
}

platform::IniResult ConnectionHistory::Save(int kind, const HistoryItems& items,
                                            const std::vector<std::string>& operatorItems) {
    // The kind is written even for kinds without a section. The first failed write is returned and
    // stops the rest.
    if (auto written = file_.WriteString("Options", "OldConnectType", std::to_string(kind)); !written) return written;
    const char* section = SectionOf(kind);
    if (!section) return {};
    for (size_t i = 0; i < items.size(); ++i) {
        std::string value = items[i].text;
        const int op = items[i].operatorIndex;
        // Place 0, and any place outside the box, is saved as the bare number.
        if (kind == kKindModem && op > 0 && op < static_cast<int>(operatorItems.size()))
            value += "@" + operatorItems[op];
        if (auto written = file_.WriteString(section, std::to_string(i), value); !written) return written;
    }
    return {};
}

void AddToHistory(HistoryItems& items, const std::string& text, int operatorIndex) {
    // Equal texts are removed first, so a number keeps one entry even when only its operator
    // changed; the new operator wins.
    std::erase_if(items, [&](const HistoryItem& item) { return item.text == text; });
    items.insert(items.begin(), {text, operatorIndex});
    // With 16 items and a new one, the oldest, now 17th, is dropped.
    if (items.size() > kHistoryLength) items.resize(kHistoryLength);
}

int RememberedOperatorIndex(int selected, const std::vector<std::string>& operatorItems) {
    // Any selection outside the box, including -1 for none, means no operator.
    if (selected <= 0 || selected >= static_cast<int>(operatorItems.size())) return 0;
    return operatorItems[selected] == list_texts::kAnyOperator ? 0 : selected;
}

DialChoices DialChoicesFor(int kind, const HistoryItems& history, std::vector<std::string> serialPorts) {
    DialChoices choices;
    // For every kind the shown text is the newest history entry, or empty when there is none.
    choices.shown = history.empty() ? std::string() : history.front().text;
    if (kind != kKindDirect) {
        choices.offered = history;
        return choices;
    }
    // The direct kind offers ports rather than history, sorted as strings, so "COM10" comes before
    // "COM2".
    std::sort(serialPorts.begin(), serialPorts.end());
    for (std::string& port : serialPorts) choices.offered.push_back({std::move(port), 0});
    return choices;
}
