#include "ports/modem.h"

#include <algorithm>

#include "platform/sleep.h"
#include "platform/ui_bridge.h"
#include "ports/hayes_hang_up.h"
#include "ports/idle_timer.h"
#include "ports/line_end.h"
#include "ports/modem_connect.h"
#include "ports/port_manager.h"
#include "ports/rs232.h"

namespace {

// A read gives up after kSilentPasses waits of kByteWaitMs without a byte.
constexpr int kSilentPasses = 40;
constexpr int kPurgeLimitMs = 3000;
// After the carrier went, a moment for the modem to settle before the owner sees the short read.
constexpr int kAfterCarrierLossMs = 100;
// A reader or writer on a stopped line returns within about a second; a hang-up waits this long
// at most.
constexpr auto kUserLeaveLimit = std::chrono::seconds(10);
constexpr int kNoOwnLineError = 2;

}  // namespace

std::atomic<int> TModem::idleHangUpMs{TModem::kDefaultIdleHangUpMs};

// Counts the threads inside Read and Write, so that a hang-up can wait until they left the line.
class TModem::LineUse {
public:
    explicit LineUse(TModem& modem) : modem_(modem) {
        std::lock_guard<std::mutex> guard(modem_.usersLock_);
        ++modem_.users_;
    }
    ~LineUse() {
        {
            std::lock_guard<std::mutex> guard(modem_.usersLock_);
            --modem_.users_;
        }
        modem_.usersLeft_.notify_all();
    }
    LineUse(const LineUse&) = delete;
    LineUse& operator=(const LineUse&) = delete;

private:
    TModem& modem_;
};

TModem::TModem(TPortManager& manager, const std::string& /*phone*/, const std::string& /*op*/,
               const ModemDataItem& modem)
    : item(modem), manager_(manager) {
    line = item.type == kModemOverTcp ? manager_.GetSocket(item.address)
                                      : manager_.GetSerialPort(item.address, item.speed, item.rtsCts);
    if (line == nullptr || line->GetError() != 0) lastError = kNoOwnLineError;
}

TModem::~TModem() {
    idleTimer_.reset();
    if (line != nullptr) {
        Close();
        // The dialling thread must be done with both lines before the own line goes.
        if (dial_) dial_->WaitFinished();
        manager_.ReleasePort(line);
    }
    manager_.ReleaseModem(item.address);
}

bool TModem::Open(const std::string& phone) {
    if (line == nullptr || line->GetError() != 0 || !line->Open(item.address)) {
        state.store(kPortOpenFailed);
        return false;
    }
    // The idle hang-up is the user-interface thread's business; a worker watches its own line.
    if (platform::IsUiThread())
        idleTimer_ = std::make_unique<IdleTimer>(std::chrono::milliseconds(idleHangUpMs.load()), [this] { Close(); });
    // The state leaves 0 before Open returns, so nobody opens this line twice.
    state.store(kPortModemInit);
    dial_ = TModemConnect::Start(*this, phone, item.initString, item.toneDial);
    if (idleTimer_) idleTimer_->Enable();
    return true;
}

void TModem::Close() {
    std::lock_guard<std::mutex> guard(closeLock_);
    if (idleTimer_) idleTimer_->Disable();
    if (line == nullptr || BreakOffDial()) return;
    StopUsers();
    HayesHangUp(*line, [] { return false; });
    state.store(kPortCallEnded);
}

// A dial in progress ends at once on the stopped line, and does not try to escape either; the
// dialling thread hangs up a call the modem already made.
bool TModem::BreakOffDial() {
    std::lock_guard<std::mutex> guard(breakOffLock_);
    if (state.load() == kPortConnected) return false;
    if (dial_) dial_->Cancel();
    StopOwnLine();
    return true;
}

bool TModem::PublishConnection(const std::function<bool()>& brokenOff) {
    std::lock_guard<std::mutex> guard(breakOffLock_);
    if (brokenOff()) {
        dialHangsUp_ = true;
        return false;
    }
    state.store(kPortConnected);
    return true;
}

void TModem::EndBrokenOffCall() {
    std::lock_guard<std::mutex> guard(breakOffLock_);
    dialHangsUp_ = false;
    state.store(kPortNoDialResult);
}

void TModem::StopOwnLine() {
    if (!dialHangsUp_) line->Stop();
}

// A reader on the same line would take the modem's "OK" away from the escape, a writer would
// break its guard time: both are stopped and waited for first. The modem line stays stopped;
// its call is over.
void TModem::StopUsers() {
    Port::Stop();
    line->Stop();
    std::unique_lock<std::mutex> guard(usersLock_);
    usersLeft_.wait_for(guard, kUserLeaveLimit, [this] { return users_ == 0; });
}

// What is thrown away still passes the call-end watch: a "NO CARRIER" that arrives while the
// line resynchronises ends the call as one met by a read does, or the call would end unseen and
// the line would go on as connected.
void TModem::Purge() {
    if (line == nullptr) return;
    if (state.load() != kPortConnected) {
        line->Purge();
        return;
    }
    LineUse purging(*this);
    if (DrainCall([this] { return IsStopped(); }, false) == DrainEnd::CallEnded) EndCallSeen();
}

// Published on a quiet with a message start held, the call would go to its owner while the
// modem may be saying, in pieces, that it has ended: the owner's bytes would then reach a modem
// in command mode. Before the publication the quiet decides nothing until the start is settled.
TModem::DrainEnd TModem::DrainSettledCall(const std::function<bool()>& brokenOff) {
    return DrainCall(brokenOff, true);
}

// Reads until the call has been quiet for its quiet time, so that the rest of what the far end
// sent is not taken for the next answer. Every byte drained is thrown away, the start of a
// message held at the quiet too; only how far the watch had matched it carries over, so that the
// next read goes on matching with the bytes that come after: the rest of a message in pieces
// wider than the quiet time then ends the call rather than pass as data, and a start that
// breaks off delivers none of the drained bytes. settleHeldStart: a quiet with a start held
// does not end the drain; only the limit does.
TModem::DrainEnd TModem::DrainCall(const std::function<bool()>& giveUp, bool settleHeldStart) {
    const int quietMs = PurgeQuietMs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPurgeLimitMs);
    DrainEnd end = DrainEnd::Quiet;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (giveUp() || left.count() <= 0) break;
        holdCount_ = 0;
        int silence = 0;
        const Receipt receipt = ReceiveAndMatch(silence, std::min(quietMs, static_cast<int>(left.count())));
        if (receipt == Receipt::CallEnd) end = DrainEnd::CallEnded;
        if (receipt == Receipt::LineError) end = DrainEnd::LineFailed;
        if (receipt == Receipt::Quiet && settleHeldStart && MessageStartHeld()) continue;
        if (receipt != Receipt::Deliverable) break;
        noConnectMatch_ = noCarrierMatch_ = 0;
        carrierLost_ = false;
    }
    holdCount_ = 0;
    holdPos_ = 0;
    return end;
}

// The bytes since a line start match one of the messages so far: they are held, not delivered.
bool TModem::MessageStartHeld() const { return noConnectMatch_ > 0 || noCarrierMatch_ > 0; }

int TModem::PurgeQuietMs() const { return item.type == kModemOverTcp ? kTcpCallQuietMs : RS232::kAttemptMs; }

void TModem::IncIdle() {
    if (line != nullptr) line->IncIdle();
}

int TModem::GetIdle() { return line != nullptr ? line->GetIdle() : 0; }

void TModem::Stop() {
    std::lock_guard<std::mutex> guard(breakOffLock_);
    Port::Stop();
    if (line != nullptr) StopOwnLine();
}

void TModem::Resume() {
    Port::Resume();
    if (line != nullptr) line->Resume();
}

void TModem::Write(const uint8_t* buffer, unsigned count, unsigned& put) {
    put = 0;
    if (state.load() != kPortConnected || line == nullptr) return;
    LineUse writing(*this);
    if (IsStopped()) return;
    if (idleTimer_) idleTimer_->Enable();
    line->Write(buffer, count, put);
    lastError = line->GetError();
}

// Data bytes pass one per pass; only a line start that begins like one of the two messages is
// held back, and delivered unchanged as soon as it stops matching. A whole message followed by
// CR, LF or a silent second ends the call, and its bytes are never delivered.
void TModem::Read(uint8_t* buffer, unsigned count, unsigned& got) {
    got = 0;
    if (state.load() != kPortConnected || line == nullptr) return;
    LineUse reading(*this);
    int silence = 0;
    for (;;) {
        if (IsStopped()) return;
        for (; holdCount_ > 0 && got < count; --holdCount_) buffer[got++] = holdBuffer_[holdPos_++];
        if (got == count) return;
        holdPos_ = 0;
        if (DcdDropped()) return;
        const Receipt receipt = ReceiveAndMatch(silence);
        if (receipt == Receipt::LineError) return;
        if (receipt == Receipt::CallEnd) {
            EndCallSeen();
            return;
        }
        noConnectMatch_ = noCarrierMatch_ = 0;
        carrierLost_ = false;
        if (++silence >= kSilentPasses) return;
    }
}

void TModem::EndCallSeen() {
    holdCount_ = 0;
    state.store(kPortCallEnded);
    Stop();
    platform::SleepMs(kAfterCarrierLossMs);
}

bool TModem::DcdDropped() {
    unsigned status = 0;
    if (!checkDcd.load() || !line->GetModemStatus(status) || (status & kModemStatusCarrier) != 0) return false;
    checkDcd.store(false);
    Stop();
    platform::SleepMs(kAfterCarrierLossMs);
    return true;
}

// Receives into the hold buffer until a byte can be delivered, the buffer is full, a wait
// brought nothing, or a whole message ended the call; each byte is waited for byteWaitMs.
TModem::Receipt TModem::ReceiveAndMatch(int& silence, int byteWaitMs) {
    for (;;) {
        line->SetTimeout(byteWaitMs);
        uint8_t byte = 0;
        unsigned one = 0;
        line->Read(&byte, 1, one);
        lastError = line->GetError();
        if (lastError != 0) return Receipt::LineError;
        if (one == 0) return carrierLost_ ? Receipt::CallEnd : Receipt::Quiet;
        silence = 0;
        holdBuffer_[holdCount_++] = byte;
        if (holdCount_ == kHoldSize) return Receipt::Deliverable;
        if (IsLineEnd(byte)) {
            if (carrierLost_) return Receipt::CallEnd;
            atLineStart_ = true;
            return Receipt::Deliverable;
        }
        if (!atLineStart_) return Receipt::Deliverable;
        AdvanceMatch(noConnectMatch_, kNoConnect, byte);
        AdvanceMatch(noCarrierMatch_, kNoCarrier, byte);
        if (MessageStartHeld()) continue;
        atLineStart_ = false;
        return Receipt::Deliverable;
    }
}

// A byte after a whole message is a mismatch: the message is ended by a line end or silence
// only, and there is nothing past its last letter to compare with.
void TModem::AdvanceMatch(int& matched, const char* message, uint8_t byte) {
    if (matched < kMessageLength && byte == static_cast<uint8_t>(message[matched])) {
        if (++matched == kMessageLength) carrierLost_ = true;
    } else {
        matched = 0;
    }
}

void TModem::ReportInitFailure() { manager_.AddModemError(item.address); }

void TModem::ReportDialStart() { manager_.ClearModemErrors(item.address); }
