#pragma once
// "History.INI", beside the program: the connection kind used last ("OldConnectType" of
// section "Options") and, per kind, the ports, telephone numbers and addresses used recently,
// newest first under keys "0", "1", ... A modem number remembers its operator as
// "number@operator". The direct kind keeps only the last port.
//
// Operators are referred to by their place in the operator box of the window, whose first
// item is "Не важно"; place 0 means no operator.

#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "ports/modem_list.h"  // kAnyOperator, the operator box's first item

struct HistoryItem {
    std::string text;
    int operatorIndex = 0;
    bool operator==(const HistoryItem&) const = default;
};
using HistoryItems = std::vector<HistoryItem>;

inline constexpr size_t kHistoryLength = 16;

class ConnectionHistory {
public:
    explicit ConnectionHistory(std::string path) : file_(std::move(path)) {}

    // The kind saved last, 0 when none. A kind the window cannot open (the file edited by
    // hand) reads as the direct kind, so the window always opens with a line to choose.
    int LastKind() const;
    // The entries of the kind's section in file order; none for kinds without a section.
    HistoryItems Entries(int kind, const std::vector<std::string>& operatorItems) const;
    // Writes the kind as the last used and the items under keys "0" upwards; keys beyond them
    // keep what they held.
    platform::IniResult Save(int kind, const HistoryItems& items, const std::vector<std::string>& operatorItems);

private:
    platform::IniFile file_;
};

// Puts the text first, without another copy of it, and keeps at most 16 items.
void AddToHistory(HistoryItems& items, const std::string& text, int operatorIndex);

// The operator place a modem number is remembered with: the selected place, unless nothing or
// "Не важно" is selected.
int RememberedOperatorIndex(int selected, const std::vector<std::string>& operatorItems);

// What the number box offers for a kind, and the text it shows: the direct kind offers the
// machine's serial ports, sorted, and shows the port used last; the other kinds offer their
// history and show its newest entry.
struct DialChoices {
    HistoryItems offered;
    std::string shown;
    bool operator==(const DialChoices&) const = default;
};
DialChoices DialChoicesFor(int kind, const HistoryItems& history, std::vector<std::string> serialPorts);
