/*
 * Records each byte under one mutex and wakes every waiter after each batch. Readers copy or
 * filter the list under the same lock, so they see whole batches. WaitUntil checks its condition
 * against the live list each time it is woken, and returns false if the limit passes without the
 * condition holding.
 */
#include "sim/byte_log.h"

#include <algorithm>
#include <cstdio>

namespace sim {

void ByteLog::Record(Direction direction, const uint8_t* bytes, size_t count) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < count; ++i) entries_.push_back({direction, bytes[i]});
    }
    // Notifies after the guard is released, so a waiter that wakes can take the lock at once.
    changed_.notify_all();
}

std::vector<LoggedByte> ByteLog::Entries() const {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
}

std::vector<uint8_t> ByteLog::Filter(Direction direction) const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint8_t> bytes;
    for (const auto& entry : entries_)
        if (entry.direction == direction) bytes.push_back(entry.value);
    return bytes;
}

std::vector<uint8_t> ByteLog::Received() const { return Filter(Direction::ToDevice); }
std::vector<uint8_t> ByteLog::Sent() const { return Filter(Direction::FromDevice); }

void ByteLog::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.clear();
}

bool ByteLog::WaitUntil(const std::function<bool(const std::vector<LoggedByte>&)>& condition,
                        std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> guard(lock_);
    // The condition runs while lock_ is held, so it must use only the entries it is given: calling
    // another ByteLog member here would lock lock_ a second time.
    return changed_.wait_for(guard, limit, [&] { return condition(entries_); });
}

bool ByteLog::WaitForCount(Direction direction, size_t count, std::chrono::milliseconds limit) const {
    return WaitUntil(
        [&](const std::vector<LoggedByte>& entries) {
            // Recounts the whole log on every wake-up rather than tracking a running count.
            return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const LoggedByte& entry) {
                       return entry.direction == direction;
                   })) >= count;
        },
        limit);
}

std::string ByteLog::Dump() const {
    std::string text;
    bool first = true;
    Direction current = Direction::ToDevice;
    // Entries() copies the list under the lock, so Dump formats one consistent snapshot. For
    // example, 80 to the device, then 08 and 02 back, gives "> 80 < 08 02".
    for (const auto& entry : Entries()) {
        if (first || entry.direction != current) {
            if (!first) text += ' ';
            text += entry.direction == Direction::ToDevice ? '>' : '<';
            current = entry.direction;
            first = false;
        }
        char hex[4];
        // Four chars hold the space, two hex digits and the terminating NUL.
        std::snprintf(hex, sizeof hex, " %02X", entry.value);
        text += hex;
    }
    return text;
}

}  // namespace sim
