#pragma once
// How long a read of a serial or TCP line waits for input, from the time-out it was given: a
// number of waits of one length. The time-outs of whole seconds are counted in one-second
// waits, as the lines have always counted them. A time-out under a second is one wait of that
// length: a modem line purging through its call-end watch asks for a short one, to take only
// what is already on its way, and a second's wait would make every resynchronisation of a
// modem call cost a second more than the resynchronisation of the line under it.

#include <chrono>

struct ReadWaits {
    std::chrono::milliseconds each;
    int count;
};

// The serial line: timeoutMs / 1000 one-second attempts for each byte, never fewer than one.
ReadWaits SerialReadWaits(int timeoutMs);
// The TCP line: timeoutMs / 1000 one-second waits for the whole read, and one more.
ReadWaits TcpReadWaits(int timeoutMs);
