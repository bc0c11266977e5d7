#include "ports/read_waits.h"

#include <algorithm>

namespace {

constexpr int kSecondMs = 1000;

// None and negative time-outs are not short waits: they keep the one-second wait they always had.
bool IsShort(int timeoutMs) { return timeoutMs > 0 && timeoutMs < kSecondMs; }

}  // namespace

ReadWaits SerialReadWaits(int timeoutMs) {
    if (IsShort(timeoutMs)) return {std::chrono::milliseconds(timeoutMs), 1};
    return {std::chrono::milliseconds(kSecondMs), std::max(timeoutMs / kSecondMs, 1)};
}

ReadWaits TcpReadWaits(int timeoutMs) {
    if (IsShort(timeoutMs)) return {std::chrono::milliseconds(timeoutMs), 1};
    return {std::chrono::milliseconds(kSecondMs), std::max(timeoutMs / kSecondMs, 0) + 1};
}
