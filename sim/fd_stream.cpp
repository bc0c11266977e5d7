/*
 * Reads and writes on one descriptor, each turned into a poll that also watches the stop signal's
 * descriptor, so a stop ends any wait.
 */
#include "sim/fd_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sim {

int FdStream::Read(uint8_t* buffer, size_t max, int timeoutMs, int wakeFd) {
    // With wakeFd at -1 only the first two entries are polled, so the third is never looked at.
    pollfd fds[3] = {{fd_, POLLIN, 0}, {stop_.Fd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    int ready = poll(fds, wakeFd >= 0 ? 3 : 2, timeoutMs);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    // The stop is checked before the data, so input waiting at the moment of the stop is not read.
    if (fds[1].revents != 0) return -1;
    // Covers the time running out and input waiting only on wakeFd. Hangup or error flags on fd_
    // fall through to read, which then gives 0 or -1 and so -1.
    if (fds[0].revents == 0) return 0;
    ssize_t n = read(fd_, buffer, max);
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;  // end of file on a socket, EIO on a pseudo-terminal
}

bool FdStream::Write(const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // A full or interrupted descriptor waits up to 100 ms for room and loops again; only the
        // stop breaks the loop, not a timeout.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {stop_.Fd(), POLLIN, 0}};
        if (poll(fds, 2, 100) > 0 && fds[1].revents != 0) return false;
    }
    return true;
}

void FdStream::Hangup() {
    if (socket_) shutdown(fd_, SHUT_RDWR);
}

}  // namespace sim
