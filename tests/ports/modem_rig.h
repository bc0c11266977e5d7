#pragma once
// A modem line on a simulated Hayes modem: the modem serves on a pseudo-terminal (a modem on a
// serial port) or a loopback port (behind a serial-to-Ethernet converter), and its one number
// reaches a loopback listener that plays the far end.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ports/modem.h"
#include "ports/port_manager.h"
#include "sim/hayes_modem.h"
#include "support/loopback_peer.h"

enum class ModemAttachment { Serial, Tcp };

inline constexpr char kRigNumber[] = "5551234";
inline constexpr char kRigInit[] = "AT&F E1";

inline ModemDataItem RigItem(sim::HayesModem& modem, ModemAttachment attachment) {
    ModemDataItem item;
    item.type = attachment == ModemAttachment::Tcp ? kModemOverTcp : kModemOverSerial;
    item.address = attachment == ModemAttachment::Tcp ? "127.0.0.1:" + std::to_string(modem.TcpPort()) : modem.SlavePath();
    item.initString = kRigInit;
    return item;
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

struct ModemRig {
    explicit ModemRig(sim::HayesOptions options, ModemAttachment attachment = ModemAttachment::Tcp)
        : modem(std::move(options)) {
        modem.AddNumber(kRigNumber, farEnd.Port());
        started = attachment == ModemAttachment::Tcp ? modem.StartTcp() : modem.StartPty();
        if (started) line = std::make_unique<TModem>(manager, kRigNumber, "Не важно", RigItem(modem, attachment));
    }
    // Opens and dials; the state the dial ended in.
    int Dial(const std::string& number = kRigNumber) {
        if (!line->Open(number)) return line->state.load();
        return AwaitDialEnd(*line);
    }

    LoopbackListener farEnd;
    sim::HayesModem modem;
    TPortManager manager;
    bool started = false;
    std::unique_ptr<TModem> line;
};
