/*
 * Carries bytes between a simulated device and its stream. ReadByte pulls up to 256 bytes at a
 * time into pending_ and hands them out one by one. Write clips an answer to any armed cut budget,
 * pauses for the turnaround when a byte has come in since the last write, and paces each byte at
 * the set baud rate. Every chunk read and every byte sent is logged with its direction. Once gone_
 * is set it is never cleared; a cut lasts until LiftCut.
 */
#include "sim/device_line.h"

#include <algorithm>
#include <thread>

namespace sim {

// Reads from the stream only while the buffer is empty. A read of zero bytes with time left loops
// again; a negative result marks the line gone. Bytes already buffered are still handed out after
// the line is gone.
std::optional<uint8_t> DeviceLine::ReadByte(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pendingAt_ == pending_.size() && !gone_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return std::nullopt;
        uint8_t buffer[256];
        int n = stream_.Read(buffer, sizeof buffer, static_cast<int>(left.count()));
        if (n < 0) {
            gone_ = true;
        } else if (n > 0) {
            log_.Record(Direction::ToDevice, buffer, static_cast<size_t>(n));
            pending_.assign(buffer, buffer + n);
            pendingAt_ = 0;
        } else if (left.count() == 0) {
            return std::nullopt;
        }
    }
    if (pendingAt_ == pending_.size()) return std::nullopt;
    // Any byte received makes the next Write wait for the turnaround first.
    answerDue_ = true;
    return pending_[pendingAt_++];
}

// The limit applies to each byte separately. On failure, bytes keeps what did arrive.
bool DeviceLine::ReadBytes(size_t count, std::chrono::milliseconds limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    while (bytes.size() < count) {
        auto byte = ReadByte(limit);
        if (!byte) return false;
        bytes.push_back(*byte);
    }
    return true;
}

// With a budget of 3, a write of 5 bytes sends 3, brings the budget to 0, hangs up the stream and
// returns false. Only the first write after a read waits for the turnaround, because answerDue_ is
// cleared here.
bool DeviceLine::Write(const std::vector<uint8_t>& bytes) {
    if (gone_ || cut_) return false;
    size_t allowed = bytes.size();
    if (cutBudget_) allowed = std::min(allowed, *cutBudget_);
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(allowed));
    if (answerDue_ && pacing_.turnaround.count() > 0 && !Pause(pacing_.turnaround)) gone_ = true;
    answerDue_ = false;
    if (!gone_ && !out.empty() && !WritePaced(out)) gone_ = true;
    if (cutBudget_) {
        *cutBudget_ -= allowed;
        if (*cutBudget_ == 0) {
            cut_ = true;
            stream_.Hangup();
        }
    }
    return !gone_ && allowed == bytes.size() && !cut_;
}

bool DeviceLine::WritePaced(const std::vector<uint8_t>& bytes) {
    if (pacing_.baud <= 0) return Send(bytes.data(), bytes.size());
    // A byte on the wire is a start bit, 8 data bits and a stop bit.
    const auto byteTime = std::chrono::microseconds(10'000'000LL / pacing_.baud);
    // Due times build on the start time rather than on each send, so delays do not add up across
    // the answer.
    auto due = std::chrono::steady_clock::now();
    for (uint8_t byte : bytes) {
        due += byteTime;
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (wait.count() > 0) {
            // Waits the whole milliseconds through Pause so a stop can end it early; sleep_until
            // then covers the rest below a millisecond.
            if (!Pause(wait)) return false;
        }
        std::this_thread::sleep_until(due);
        if (!Send(&byte, 1)) return false;
    }
    return true;
}

bool DeviceLine::Send(const uint8_t* bytes, size_t count) {
    if (!stream_.Write(bytes, count)) return false;
    log_.Record(Direction::FromDevice, bytes, count);
    return true;
}

// A zero count cuts the line at once.
void DeviceLine::ArmCut(size_t count) {
    cutBudget_ = count;
    if (count == 0) {
        cut_ = true;
        stream_.Hangup();
    }
}

// Clears only the cut; a line that is gone stays gone.
void DeviceLine::LiftCut() {
    cutBudget_.reset();
    cut_ = false;
}

}  // namespace sim
