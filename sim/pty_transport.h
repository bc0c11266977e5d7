#pragma once
// A pseudo-terminal pair for the simulated device: the device talks on the master side, the
// program opens the slave path as its serial line. The simulator keeps the slave open itself,
// so that the master never sees a hang-up while the program closes and reopens its line.

#include <string>

namespace sim {

class PtyTransport {
public:
    PtyTransport() = default;
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    bool Open(std::string& error);
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }
    // The device side goes away: the program's end of the line sees a hang-up.
    void CloseMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace sim
