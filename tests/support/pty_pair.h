#pragma once
// A real pseudo-terminal pair: the program under test opens SlavePath() as its serial device,
// the test plays the equipment on the master side. Reads on the master are bounded.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class PtyPair {
public:
    PtyPair();  // raw mode on both sides; fails the test when no pty can be had
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Send(const std::vector<uint8_t>& bytes);
    // Reads until count bytes came or the time is up; returns what came.
    std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds limit);
    // Everything that arrives within the time, until the line stays quiet for `quiet`.
    std::vector<uint8_t> Drain(std::chrono::milliseconds quiet);
    // Closes both of the pair's own ends, as a device that goes away: once the program's end
    // is the last one open, its reads fail.
    void Hangup();

private:
    int master_ = -1;
    int slave_ = -1;  // kept open so the master never sees a hang-up between the program's opens
    std::string slavePath_;
};
