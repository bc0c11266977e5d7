/*
 * A non-blocking pipe whose read end turns readable once Trigger writes a byte; waits poll that
 * end, and Reset drains it to clear the stop.
 */
#include "sim/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace sim {

StopSignal::StopSignal() {
    // On failure both ends stay -1: poll ignores a negative descriptor, so WaitFor just sleeps and
    // Trigger does nothing.
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
}

StopSignal::~StopSignal() {
    for (int fd : pipe_)
        if (fd >= 0) close(fd);
}

void StopSignal::Trigger() {
    const char byte = 1;
    // No second byte is written while one is pending, however often Stop is called.
    if (pipe_[1] >= 0 && !Triggered()) (void)!write(pipe_[1], &byte, 1);
}

void StopSignal::Reset() {
    char buffer[16];
    while (pipe_[0] >= 0 && read(pipe_[0], buffer, sizeof buffer) > 0) {
    }
}

bool StopSignal::Triggered() const { return WaitFor(std::chrono::milliseconds(0)); }

bool StopSignal::WaitFor(std::chrono::milliseconds time) const {
    pollfd p{pipe_[0], POLLIN, 0};
    return poll(&p, 1, static_cast<int>(time.count())) > 0;
}

}  // namespace sim
