/*
 * Runs a simulated device on one line. The constructor validates the descriptions and moves them
 * into the store. StartPty or StartTcp opens the line and starts one thread, which runs a
 * DeviceSession over each connection with the shared log, fault plan and stop signal. Stop
 * triggers the signal that those waits watch, then joins the thread.
 */
#include "sim/simulator.h"

#include <unistd.h>

#include "sim/device_session.h"
#include "sim/fd_stream.h"

namespace sim {

Simulator::Simulator(DeviceDescription device, SimulatorOptions options)
    : Simulator(std::vector<DeviceDescription>{std::move(device)}, options) {}

Simulator::Simulator(std::vector<DeviceDescription> devices, SimulatorOptions options)
    : error_(ValidateLine(devices)), options_(options), store_(std::move(devices)) {}

Simulator::~Simulator() { Stop(); }

bool Simulator::CanStart() {
    // started_ stays set even after a failed start, so every later start fails as well.
    if (started_) error_ = "a simulator serves one line once";
    started_ = true;
    return error_.empty();
}

bool Simulator::StartPty() {
    if (!CanStart() || !pty_.Open(error_)) return false;
    thread_ = std::thread(&Simulator::ServePty, this);
    return true;
}

bool Simulator::StartTcp(uint16_t port) {
    if (!CanStart() || !tcp_.Listen(port, error_)) return false;
    thread_ = std::thread(&Simulator::ServeTcp, this);
    return true;
}

void Simulator::Stop() {
    // Without the trigger the join could wait forever on a session or an accept; calling Stop
    // twice is harmless because a joined thread is no longer joinable.
    stop_.Trigger();
    if (thread_.joinable()) thread_.join();
}

void Simulator::ServePty() { ServeConnection(pty_.MasterFd(), false); }

void Simulator::ServeTcp() {
    // Connections are served one after another until Accept returns -1, on a stop or a failure.
    for (int connection; (connection = tcp_.Accept(stop_)) >= 0;) {
        ServeConnection(connection, true);
        close(connection);
    }
}

void Simulator::ServeConnection(int fd, bool socket) {
    FdStream stream(fd, socket, stop_);
    DeviceLine line(stream, log_, stop_, options_.pacing);
    DeviceSession(line, store_, faults_, options_.byteTimeout).Run();
}

}  // namespace sim
