#pragma once
// Modem lines in tests: a pool modem entry for a simulated Hayes modem, waits on a modem line's
// state, and a whole call to a simulated device through such a modem.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/worker_register.h"
#include "ports/modem.h"
#include "ports/port_manager.h"
#include "sim/hayes_modem.h"
#include "sim/simulator.h"

enum class ModemAttachment { Serial, Tcp };

// The attachment's part of a test's name.
inline const char* AttachmentName(ModemAttachment attachment) {
    return attachment == ModemAttachment::Tcp ? "tcp" : "pty";
}

inline constexpr char kTestModemInit[] = "AT&F E1";

// The pool entry of the simulated modem: its pseudo-terminal, or its loopback port.
inline ModemDataItem SimulatedModemItem(const sim::HayesModem& modem, ModemAttachment attachment) {
    ModemDataItem item;
    item.type = attachment == ModemAttachment::Tcp ? kModemOverTcp : kModemOverSerial;
    item.address = attachment == ModemAttachment::Tcp ? "127.0.0.1:" + std::to_string(modem.TcpPort()) : modem.SlavePath();
    item.initString = kTestModemInit;
    return item;
}

// A dialling thread frees itself just after its last touch of the modem line: a test that gave
// its modem lines back waits for that before it ends, as the program does when it closes.
inline bool AwaitDiallingThreadsGone() {
    return platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(10));
}

// Waits until the state is none of the dialling states, or the time is up; the state then.
inline int AwaitDialEnd(Port& line, std::chrono::milliseconds limit = std::chrono::seconds(40)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int state = line.state.load();
    while ((state == kPortModemInit || state == kPortDialling) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = line.state.load();
    }
    return state;
}

// Waits until the state is the one given, or the time is up; whether it came.
inline bool AwaitState(Port& line, int wanted, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (line.state.load() != wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return line.state.load() == wanted;
}

// A call to the device through a simulated modem, on a serial port unless told otherwise,
// dialled as the reading window dials: the device serves on a loopback port that the modem's
// number reaches. Connected() when the dial came through; the call is hung up when this goes.
class ModemCall {
public:
    static constexpr char kNumber[] = "84951234567";

    explicit ModemCall(sim::Simulator& device, sim::HayesOptions options = {},
                       ModemAttachment attachment = ModemAttachment::Serial)
        : modem_(std::move(options)) {
        if (!device.StartTcp()) return;
        modem_.AddNumber(kNumber, device.TcpPort());
        if (!(attachment == ModemAttachment::Serial ? modem_.StartPty() : modem_.StartTcp())) return;
        line_ = std::make_unique<TModem>(manager_, kNumber, "", SimulatedModemItem(modem_, attachment));
        if (line_->Open(kNumber)) AwaitDialEnd(*line_);
    }

    ~ModemCall() {
        line_.reset();
        AwaitDiallingThreadsGone();
    }

    bool Connected() const { return line_ && line_->state.load() == kPortConnected; }
    TModem* Line() const { return line_.get(); }
    sim::HayesModem& Modem() { return modem_; }

private:
    sim::HayesModem modem_;
    TPortManager manager_;
    std::unique_ptr<TModem> line_;
};
