#pragma once
// How long a read of a serial or TCP line waits for input, from the time-out it was given: a
// number of waits of one length. The time-outs of whole seconds are counted in one-second
// waits, as the lines have always counted them. A time-out under a second is one wait of that
// length: a modem line purging a call behind a converter waits so for the call's short quiet
// time, which a second's wait would stretch to a second on every resynchronisation, and the
// last wait of a purge takes only what its limit leaves.

#include <chrono>

struct ReadWaits {
    std::chrono::milliseconds each;
    int count;
};

// The serial line: timeoutMs / 1000 one-second attempts for each byte, never fewer than one.
ReadWaits SerialReadWaits(int timeoutMs);
// The TCP line: timeoutMs / 1000 one-second waits for the whole read, and one more.
ReadWaits TcpReadWaits(int timeoutMs);
