#pragma once
// The device at hand in the reading window as the other windows take it: its operator's item
// in the window's operator list, and its entry for the current-values window.

#include <string>
#include <vector>

// The item whose text is `name`, capital and small letters alike, Cyrillic too; 0 (the first
// item, "Не важно") when there is none or the name is empty.
int OperatorItemFor(const std::vector<std::string>& items, const std::string& name);

// The eight fields of a device list entry for the window's kind (direct, TCP/IP or modem),
// enabled, all day.
std::vector<std::string> CurrentValuesEntry(int connectType, const std::string& number, const std::string& comment,
                                            const std::string& gateText, const std::string& operatorName);
