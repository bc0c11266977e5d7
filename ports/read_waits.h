#pragma once
// How long a read of a serial or TCP line waits for input, from the time-out it was given: a
// number of waits of one length. The time-outs are counted in whole one-second waits, as the
// lines have always counted them.

#include <chrono>

struct ReadWaits {
    std::chrono::milliseconds each;
    int count;

    bool operator==(const ReadWaits&) const = default;
};

// The serial line: timeoutMs / 1000 one-second attempts for each byte, never fewer than one.
ReadWaits SerialReadWaits(int timeoutMs);
// The TCP line: timeoutMs / 1000 one-second waits for the whole read, and one more.
ReadWaits TcpReadWaits(int timeoutMs);
