#include "ports/port.h"

#include <chrono>
#include <thread>

void Port::Resync() {
    if (IsStopped()) return;
    static constexpr uint8_t kZeros[20] = {};
    unsigned put = 0;
    Write(kZeros, sizeof kZeros, put);  // a failed write still leaves the purge below to do its work
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Purge();
}
