#include "app/logic/gate_number_text.h"

#include <charconv>

namespace {

int NumberOrMinusOne(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    long long value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || value < 0 || value > 255) return -1;
    return static_cast<int>(value);
}

}  // namespace

GateNumberCheck CheckGateNumberText(const std::string& text) {
    if (text.empty()) return {};
    const int value = NumberOrMinusOne(text);
    if (value < 0 || value > 255) return {GateNumberCheck::Outcome::Refused, 0, {}};
    return {GateNumberCheck::Outcome::Accepted, value, std::to_string(value)};
}
