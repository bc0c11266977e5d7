#pragma once
// The simulated equipment at the far end of a line: one meter, the archiver, or a gateway with
// meters behind it, served on a pseudo-terminal or a loopback TCP port by a thread of its own.
//
//   sim::DeviceDescription meter;
//   meter.SetIdentification(0x00000108);
//   meter.PutBytes(0x40, 0x68, 0x0001, {0x30, 0x12});
//   sim::Simulator device(meter, {.byteTimeout = 500ms});
//   device.StartPty();                 // the program opens device.SlavePath()
//   device.Faults().Push(sim::Fault::Status(7), 3);
//   ... the program talks ...
//   device.Log().Received();           // every byte the program sent
//
// Stop (and the destructor) end the thread within a moment, whatever it was doing.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/byte_log.h"
#include "sim/device_description.h"
#include "sim/device_line.h"
#include "sim/device_store.h"
#include "sim/faults.h"
#include "sim/pty_transport.h"
#include "sim/stop_signal.h"
#include "sim/tcp_transport.h"

namespace sim {

struct SimulatorOptions {
    Pacing pacing;
    // How long the device waits for the next byte of an exchange before it gives it up.
    std::chrono::milliseconds byteTimeout{1000};
};

class Simulator {
public:
    explicit Simulator(DeviceDescription device, SimulatorOptions options = {});
    explicit Simulator(std::vector<DeviceDescription> devices, SimulatorOptions options = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Either, once. False with Error() telling why: an invalid description, no line to serve
    // on, or a second start.
    bool StartPty();
    bool StartTcp(uint16_t port = 0);
    void Stop();

    const std::string& Error() const { return error_; }
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    uint16_t TcpPort() const { return tcp_.Port(); }

    ByteLog& Log() { return log_; }
    FaultPlan& Faults() { return faults_; }
    // The device as it is now, with what the program wrote and cleared.
    DeviceDescription Device(size_t index = 0) const { return store_.Snapshot(static_cast<int>(index)); }

private:
    bool CanStart();
    void ServePty();
    void ServeTcp();
    void ServeConnection(int fd, bool socket);

    std::string error_;
    bool started_ = false;
    SimulatorOptions options_;
    DeviceStore store_;
    ByteLog log_;
    FaultPlan faults_;
    StopSignal stop_;
    PtyTransport pty_;
    TcpTransport tcp_;
    std::thread thread_;
};

}  // namespace sim
