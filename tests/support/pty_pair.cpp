/*
 * Builds the pseudo-terminal pair with openpty and a raw termios, so bytes pass through unchanged.
 * The master end is non-blocking, so Send and the reads wait on poll for room or data, each with a
 * bound. Both ends stay open until Hangup or destruction. Hangup marks them -1, so each is closed
 * only once.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

// cfmakeraw on a zeroed termios gives the raw settings that openpty applies. If openpty fails, the
// test fails non-fatally, both descriptors stay -1 and the slave path stays empty.
PtyPair::PtyPair() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        ADD_FAILURE() << "openpty failed: errno " << errno;
        return;
    }
    slavePath_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// Partial writes are retried. EAGAIN from the non-blocking master, EINTR, or a write of 0 each
// wait up to 100 ms for room and then try again. Any other error fails the test and drops the rest
// of the bytes.
void PtyPair::Send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            ADD_FAILURE() << "write to the pty master failed: errno " << errno;
            return;
        } else {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

// Only count bytes or the deadline end the loop. A poll timeout, a poll error or a read of 0 or
// less just retries with the time left. Each read asks only for what is still missing.
std::vector<uint8_t> PtyPair::Receive(size_t count, std::chrono::milliseconds limit) {
    std::vector<uint8_t> got;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        uint8_t buffer[4096];
        ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
        if (n > 0) got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// Each poll waits at most `quiet`; no data or a failed read ends the drain with what came. Reads
// take a whole buffer, since no count is asked for.
std::vector<uint8_t> PtyPair::Drain(std::chrono::milliseconds quiet) {
    std::vector<uint8_t> got;
    // Bounded even against a peer that never stops sending.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return got;
        uint8_t buffer[4096];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return got;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// Sets both ends to -1 so the destructor does not close them again.
void PtyPair::Hangup() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    master_ = -1;
    slave_ = -1;
}
