#pragma once
// One connection of the simulated line, from its start until the peer leaves or the simulator
// stops: waits between exchanges, where the zero bytes of the program's resynchronisation are
// ignored; takes a wake byte as the start of an exchange with the connected device; on a
// gateway's line takes "$" as a selection; and lets the archiver announce itself.

#include <chrono>

#include "sim/archiver_announcer.h"
#include "sim/exchange.h"

namespace sim {

class DeviceSession {
public:
    DeviceSession(DeviceLine& line, DeviceStore& store, FaultPlan& faults, std::chrono::milliseconds byteTimeout)
        : line_(line), store_(store), faults_(faults), byteTimeout_(byteTimeout) {}

    void Run();

private:
    void OnIdleByte(uint8_t byte);
    Exchange BeginExchange();
    ExchangeEnd ServeExchange();
    ExchangeEnd ServeCommand(Exchange& exchange, bool answerB);
    void Chatter(const Exchange& exchange);
    void Straggle(const Exchange& exchange);
    // Waits `time` while what the program sends is lost in the noise; false when the line went.
    bool DiscardFor(std::chrono::milliseconds time);

    DeviceLine& line_;
    DeviceStore& store_;
    FaultPlan& faults_;
    std::chrono::milliseconds byteTimeout_;
    bool behindGateway_ = false;
    int connected_ = -1;  // the device that answers wake bytes, -1 for none
    ArchiverAnnouncer announcer_;
};

}  // namespace sim
