#pragma once
// A modem line on a simulated Hayes modem: the modem serves on a pseudo-terminal (a modem on a
// serial port) or a loopback port (behind a serial-to-Ethernet converter), and its one number
// reaches a loopback listener that plays the far end.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/loopback_peer.h"
#include "support/modem_call.h"

inline constexpr char kRigNumber[] = "5551234";

struct ModemRig {
    explicit ModemRig(sim::HayesOptions options, ModemAttachment attachment = ModemAttachment::Tcp)
        : modem(std::move(options)) {
        modem.AddNumber(kRigNumber, farEnd.Port());
        started = attachment == ModemAttachment::Tcp ? modem.StartTcp() : modem.StartPty();
        if (started) line = std::make_unique<TModem>(manager, kRigNumber, "Не важно", SimulatedModemItem(modem, attachment));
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
