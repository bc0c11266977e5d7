/*
 * Serves a simulated line until it is gone. The idle loop reads bytes and, when an archiver is
 * connected, sends timed wake announcements. A wake byte starts an exchange: a wake answer, an
 * optional two-byte handshake, then a command dispatched to a read, write or archive handler. A
 * gateway mark runs the gateway handshake, which selects the connected device. connected_ is -1
 * while no device is selected, and wake bytes are then ignored. Each exchange takes the next fault
 * and lifts the previous exchange's cut before arming its own.
 */
#include "sim/device_session.h"

#include <algorithm>

#include "protocol/link_constants.h"
#include "sim/archive_responder.h"
#include "sim/data_link_responder.h"
#include "sim/gateway.h"

namespace sim {
namespace {

// How long the idle loop waits at a time when nothing is scheduled; the stop ends it sooner.
constexpr std::chrono::milliseconds kIdleWait{1000};

bool Is(const std::vector<uint8_t>& bytes, const std::array<uint8_t, 2>& answer) {
    return bytes.size() == 2 && bytes[0] == answer[0] && bytes[1] == answer[1];
}

}  // namespace

// Behind a gateway, no device is selected until a handshake. Only a device on the line itself can
// begin announcing from the start.
void DeviceSession::Run() {
    behindGateway_ = store_.BehindGateway();
    connected_ = behindGateway_ ? -1 : 0;
    if (connected_ == 0) {
        const DeviceTraits traits = store_.Traits(0);
        if (traits.archiver) announcer_.Begin(traits.announcePeriod, ArchiverAnnouncer::Clock::now());
    }
    while (!line_.Gone()) {
        const auto now = ArchiverAnnouncer::Clock::now();
        if (announcer_.TakeDue(now)) line_.Write({kWake});
        // While announcing, the read waits only until the next announcement is due, so the loop
        // wakes up in time to send it.
        auto byte = line_.ReadByte(announcer_.Active() ? announcer_.UntilDue(ArchiverAnnouncer::Clock::now()) : kIdleWait);
        if (byte) OnIdleByte(*byte);
    }
}

void DeviceSession::OnIdleByte(uint8_t byte) {
    if (byte == kWake && connected_ >= 0) {
        announcer_.Silence();
        // Rewake means a wake byte came in mid-exchange, so a new exchange is served at once
        // without going back to the idle loop.
        while (ServeExchange() == ExchangeEnd::Rewake && !line_.Gone()) {
        }
    } else if (byte == kGatewayMark && behindGateway_) {
        Exchange exchange = BeginExchange();
        // The handshake consumes a fault like any exchange, and its result becomes the selected
        // device, or -1.
        connected_ = ServeGatewayHandshake(line_, store_, exchange.fault, byteTimeout_);
    } else if (byte == ArchiverReadyAnswer && announcer_.Active()) {
        announcer_.Silence();
    }
    // Anything else, the zero bytes of a resynchronisation above all, is line noise to a device
    // that waits for a wake byte.
}

// The cut is lifted first, so a cut armed in an earlier exchange never carries into this one.
Exchange DeviceSession::BeginExchange() {
    Exchange exchange{line_, store_, connected_, faults_.NextForExchange(), byteTimeout_};
    line_.LiftCut();
    if (exchange.Has(FaultKind::CutAfter)) line_.ArmCut(exchange.fault.count);
    return exchange;
}

ExchangeEnd DeviceSession::ServeExchange() {
    Exchange exchange = BeginExchange();
    // Faults are checked in a fixed order: a delay runs first, and a NoAnswer, Chatter or Straggle
    // fault then ends the exchange before any wake answer is sent.
    if (exchange.Has(FaultKind::Delay) && !line_.Pause(exchange.fault.time)) return ExchangeEnd::Done;
    if (exchange.Has(FaultKind::NoAnswer)) return ExchangeEnd::Done;
    if (exchange.Has(FaultKind::Chatter)) {
        Chatter(exchange);
        return ExchangeEnd::Done;
    }
    if (exchange.Has(FaultKind::Straggle)) {
        Straggle(exchange);
        return ExchangeEnd::Done;
    }
    const uint8_t answer =
        exchange.Has(FaultKind::WakeAnswer) ? exchange.fault.value : store_.Traits(connected_).wakeAnswer;
    // An answer other than the two known ones ends the exchange right after it is sent.
    if (!line_.Write({answer}) || (answer != kReady && answer != kAskHandshake)) return ExchangeEnd::Done;
    bool answerB = false;
    if (answer == kAskHandshake) {
        auto first = line_.ReadByte(byteTimeout_);
        // A wake byte in place of the handshake restarts the exchange.
        if (first == kWake) return ExchangeEnd::Rewake;
        auto second = first ? line_.ReadByte(byteTimeout_) : std::nullopt;
        if (!second) return ExchangeEnd::Done;
        const std::vector<uint8_t> handshake{*first, *second};
        answerB = Is(handshake, HandshakeAnswerB);
        // The adapter takes a command only after one of the two answers it knows.
        if (!answerB && !Is(handshake, HandshakeAnswerA)) return ExchangeEnd::Done;
    }
    return ServeCommand(exchange, answerB);
}

ExchangeEnd DeviceSession::ServeCommand(Exchange& exchange, bool answerB) {
    auto command = line_.ReadByte(byteTimeout_);
    if (!command || *command == 0) return ExchangeEnd::Done;  // zero: the program gave up and resynchronises
    if (*command == kWake) return ExchangeEnd::Rewake;
    // After handshake answer B, a read is served as a checked read and a write is refused.
    if (*command == kCommandRead) return answerB ? ServeCheckedRead(exchange) : ServeCellRead(exchange);
    if (*command == kCommandWrite) return answerB ? ExchangeEnd::Done : ServeCellWrite(exchange);
    return ServeArchiveCommand(exchange, *command);
}

void DeviceSession::Chatter(const Exchange& exchange) {
    const auto end = std::chrono::steady_clock::now() + exchange.fault.time;
    // Keeps sending the fault byte until the time runs out or a write fails.
    while (std::chrono::steady_clock::now() < end && line_.Write({exchange.fault.value})) {
        line_.ReadByte(std::chrono::milliseconds(1));  // what the program sends meanwhile is lost in the noise
    }
}

// Sends count bytes in runs, dropping input for the fault's time between runs. With count 5 and
// run 2 it sends 2, waits, 2, waits, then 1. A run of 0 counts as 1, and thenCut cuts the line
// after the last run.
void DeviceSession::Straggle(const Exchange& exchange) {
    const Fault& fault = exchange.fault;
    const size_t run = std::max<size_t>(fault.run, 1);
    for (size_t sent = 0; sent < fault.count; sent += run) {
        if (sent > 0 && !DiscardFor(fault.time)) return;
        if (!line_.Write(std::vector<uint8_t>(std::min(run, fault.count - sent), fault.value))) return;
    }
    if (fault.thenCut) line_.ArmCut(0);
}

bool DeviceSession::DiscardFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < end && !line_.Gone(); now = std::chrono::steady_clock::now())
        line_.ReadByte(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    return !line_.Gone();
}

}  // namespace sim
