/*
 * Wraps sleep_for, skipping it when ms is zero or negative.
 */
#include "platform/sleep.h"

#include <chrono>
#include <thread>

namespace platform {

void SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
