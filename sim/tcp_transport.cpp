/*
 * Opens a listening socket on the loopback address and hands out accepted connections one at a
 * time. Each wait for a connection also polls the stop signal, so a stop ends the wait at once.
 */
#include "sim/tcp_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

TcpTransport::~TcpTransport() {
    if (listener_ >= 0) close(listener_);
}

bool TcpTransport::Listen(uint16_t port, std::string& error) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    // Lets a fixed port be bound again right after an earlier listener on it has closed.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // With port 0 the system picks a free port, and getsockname reads that port back into address.
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    port_ = ntohs(address.sin_port);
    return true;
}

int TcpTransport::Accept(const StopSignal& stop) {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {stop.Fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // The stop wins over a pending connection, because it is checked first.
        if (fds[1].revents != 0) return -1;
        // The accepted socket is made non-blocking and is closed on exec.
        int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection >= 0) {
            int on = 1;
            // Small answers go out at once, as they would on a serial line.
            setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return connection;
        }
        // EAGAIN, EINTR and ECONNABORTED send the loop back to poll; any other error ends
        // accepting with -1.
        if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) return -1;
    }
}

}  // namespace sim
