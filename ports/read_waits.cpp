#include "ports/read_waits.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kSecond{1000};

}  // namespace

ReadWaits SerialReadWaits(int timeoutMs) { return {kSecond, std::max(timeoutMs / 1000, 1)}; }

ReadWaits TcpReadWaits(int timeoutMs) { return {kSecond, std::max(timeoutMs / 1000, 0) + 1}; }
