#pragma once
// Every byte that crossed the simulated line, in order, with its direction, so that a test
// can assert the exact sequence the program sent and the device answered. Thread-safe: the
// simulator records on its own thread while the test reads and waits.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

enum class Direction {
    ToDevice,    // sent by the program
    FromDevice,  // sent by the simulated device
};

struct LoggedByte {
    Direction direction;
    uint8_t value;
    bool operator==(const LoggedByte&) const = default;
};

class ByteLog {
public:
    void Record(Direction direction, const uint8_t* bytes, size_t count);
    std::vector<LoggedByte> Entries() const;
    std::vector<uint8_t> Received() const;  // what the program sent
    std::vector<uint8_t> Sent() const;      // what the device answered
    void Clear();
    // Waits until the condition holds for the entries or the time is up; true when it held.
    bool WaitUntil(const std::function<bool(const std::vector<LoggedByte>&)>& condition,
                   std::chrono::milliseconds limit) const;
    // Waits until at least count bytes went in the direction.
    bool WaitForCount(Direction direction, size_t count, std::chrono::milliseconds limit) const;
    // "> 80 < 08 > 02 ..." : runs of one direction, for failure messages.
    std::string Dump() const;

private:
    std::vector<uint8_t> Filter(Direction direction) const;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<LoggedByte> entries_;
};

}  // namespace sim
