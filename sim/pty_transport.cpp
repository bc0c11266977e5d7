/*
 * Opens a raw pseudo-terminal pair and owns both descriptors. The master is made non-blocking and
 * both ends close-on-exec. The slave stays open until destruction, while CloseMaster closes only
 * the device side.
 */
#include "sim/pty_transport.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

PtyTransport::~PtyTransport() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

// Setting -1 keeps the destructor from closing the descriptor a second time.
void PtyTransport::CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

bool PtyTransport::Open(std::string& error) {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    // cfmakeraw gives the slave raw settings from the start, so no echo, line editing or CR/LF
    // translation changes the device's bytes.
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // With O_NONBLOCK set, a read of the master with nothing waiting returns at once instead of
    // blocking the caller.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // F_SETFD replaces the descriptor flags, whose only one is FD_CLOEXEC, so child processes do
    // not inherit either side.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
    return true;
}

}  // namespace sim
