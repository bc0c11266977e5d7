#include "ports/modem_connect.h"

#include "platform/sleep.h"
#include "platform/sliced_wait.h"
#include "ports/hayes_hang_up.h"
#include "ports/line_end.h"
#include "ports/modem.h"
#include "storage/global_settings.h"

namespace {

constexpr int kAfterCommandMs = 500;
constexpr int kSkipLinePauseMs = 10;
// After CONNECT the modems of the field need a moment before the call carries data.
constexpr int kAfterConnectMs = 1000;
constexpr int kSettleSliceMs = 20;

std::function<void(TModem&, TModemConnect::Moment)>& MomentHook() {
    static std::function<void(TModem&, TModemConnect::Moment)> hook;
    return hook;
}

// A result is known by its first three letters.
struct DialResultWord {
    char letters[4];
    int state;
};
constexpr DialResultWord kResults[] = {
    {"CON", kPortConnected},
    {"ERR", kPortOpenFailed},
    {"BUS", kPortBusy},
    {"NO ", kPortNoCarrier},
};

}  // namespace

void DialControl::Finish() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        done_ = true;
    }
    finished_.notify_all();
}

void DialControl::WaitFinished() {
    std::unique_lock<std::mutex> guard(lock_);
    finished_.wait(guard, [this] { return done_; });
}

std::shared_ptr<DialControl> TModemConnect::Start(TModem& modem, const std::string& phone,
                                                  const std::string& initString, bool toneDial) {
    auto* thread = new TModemConnect(modem, phone, initString, toneDial);
    std::shared_ptr<DialControl> control = thread->control_;
    if (!thread->WorkerThread::Start()) {
        // No thread, no dialogue: the caller sees a modem that did not answer and a finished dial.
        modem.state.store(kPortNoInitAnswer);
        control->Finish();
    }
    return control;
}

void TModemConnect::SetMomentHook(std::function<void(TModem&, Moment)> hook) { MomentHook() = std::move(hook); }

std::string TModemConnect::DialCommand(const std::string& phone, bool toneDial) {
    return (toneDial ? "ATDT" : "ATDP") + phone + "\r";
}

TModemConnect::TModemConnect(TModem& modem, const std::string& phone, const std::string& initString,
                             bool toneDial)
    : modem_(modem),
      line_(*modem.line),
      dialCommand_(DialCommand(phone, toneDial)),
      initString_(initString),
      control_(std::make_shared<DialControl>()) {}

void TModemConnect::Execute() {
    const int result = Dial();
    const int reached = modem_.state.load();
    if (reached == kPortModemInit) modem_.ReportInitFailure();
    if (reached == kPortModemInit) modem_.state.store(kPortNoInitAnswer);
    else if (reached == kPortDialling && result != kPortConnected) modem_.state.store(kPortNoDialResult);
    if (result == kPortConnected) Connect();
    else line_.Purge();
    control_->Finish();
}

// The purge comes before "connected" is published: after it the line is the owner's, and the
// device's first answer must not be drained here. It passes the call-end watch: a call that the
// far end dropped while it settled ends the dial as a "NO CARRIER" answer does, with the modem
// back in command mode and nothing to hang up; published, its modem would echo the owner's
// bytes as the device's answers. A line that fails meanwhile ends the dial as one that fails
// before CONNECT, without a result: there is nothing to publish and nobody to hang up to. The
// modem is online from CONNECT on: a dial broken off at any moment before the publication, in
// the purge too, would leave the call up on a line nobody reads, so it is hung up and ends as a
// dial without a result.
void TModemConnect::Connect() {
    if (const auto& hook = MomentHook()) hook(modem_, Moment::Purging);
    const auto brokenOff = [this] { return TerminateRequested(); };
    switch (modem_.DrainSettledCall(brokenOff)) {
        case TModem::DrainEnd::CallEnded: modem_.state.store(kPortNoCarrier); return;
        case TModem::DrainEnd::LineFailed: modem_.state.store(kPortNoDialResult); return;
        case TModem::DrainEnd::Quiet: break;
    }
    if (modem_.PublishConnection(brokenOff)) return;
    modem_.checkDcd.store(false);
    // Shutdown gives up the escape's retries; a user's break-off gets the whole hang-up.
    HayesHangUp(line_, [this] { return Terminated(); });
    modem_.EndBrokenOffCall();
    line_.Purge();
}

int TModemConnect::Dial() {
    modem_.state.store(kPortModemInit);
    if (TerminateRequested() || !Initialise()) return 0;
    modem_.state.store(kPortDialling);
    if (!WriteText(dialCommand_)) return 0;
    modem_.ReportDialStart();
    const int result = AwaitResult();
    if (result != 0 && result != kPortConnected) modem_.state.store(result);
    return result;
}

bool TModemConnect::Initialise() {
    line_.SetShortTimeout();
    if (!WriteText("AT\r\n")) return false;
    Pause(kAfterCommandMs);
    uint8_t byte = 0;
    // A modem that keeps silent may still be online from an earlier call.
    if (!ReadByte(byte) && !TerminateRequested()) HangUp();
    line_.Purge();
    // Without an initialisation string there is no echo to know and no answer to wait for.
    if (initString_.empty()) return false;
    if (!WriteText(initString_ + "\r\n")) return false;
    Pause(kAfterCommandMs);
    if (!ReadByte(byte) || !SkipLineEnds(byte)) return false;
    return AwaitOk(byte);
}

bool TModemConnect::AwaitOk(uint8_t byte) {
    // A modem with echo on returns the command first: its line is skipped.
    while (byte != 'O') {
        if (TerminateRequested() || byte != static_cast<uint8_t>(initString_[0])) break;
        if (!SkipLine() || !ReadByte(byte) || !SkipLineEnds(byte)) return false;
    }
    if (!ReadByte(byte) || byte != 'K' || !SkipLine()) return false;
    return !TerminateRequested();
}

int TModemConnect::AwaitResult() {
    for (;;) {
        if (TerminateRequested()) return 0;
        line_.SetTimeout(DialTimeOut.load() * 1000);
        uint8_t byte = 0;
        if (!ReadByte(byte)) return 0;
        if (IsLineEnd(byte)) continue;
        line_.SetShortTimeout();
        const DialResultWord* word = nullptr;
        for (const DialResultWord& candidate : kResults) {
            if (static_cast<uint8_t>(candidate.letters[0]) == byte) word = &candidate;
        }
        if (word == nullptr) {
            // The echo of the dial command, RING, CARRIER and the like.
            if (!SkipLine()) return 0;
            continue;
        }
        bool whole = true;
        for (int at = 1; at < 3 && whole; ++at) {
            if (!ReadByte(byte)) return 0;
            whole = byte == static_cast<uint8_t>(word->letters[at]);
        }
        if (!whole) continue;
        if (word->state != kPortConnected) {
            SkipLine();
            return word->state;
        }
        if (!SkipLine() && !TerminateRequested()) return 0;
        SettleCall();
        return kPortConnected;
    }
}

// A break-off during the pause ends it; whether the call is kept is decided by Connect.
void TModemConnect::SettleCall() {
    if (TerminateRequested()) return;
    unsigned status = 0;
    modem_.checkDcd.store(line_.GetModemStatus(status) && (status & kModemStatusCarrier) != 0);
    if (const auto& hook = MomentHook()) hook(modem_, Moment::ConnectAnswered);
    platform::PauseUnlessStopped(std::chrono::milliseconds(kAfterConnectMs), std::chrono::milliseconds(kSettleSliceMs),
                                 [this] { return TerminateRequested(); });
}

bool TModemConnect::ReadByte(uint8_t& byte) {
    unsigned got = 0;
    line_.Read(&byte, 1, got);
    return got == 1;
}

// A failed read while skipping line ends is the end of the answer, not a byte to look at.
bool TModemConnect::SkipLineEnds(uint8_t& byte) {
    while (IsLineEnd(byte)) {
        if (!ReadByte(byte)) return false;
    }
    return true;
}

bool TModemConnect::SkipLine() {
    for (;;) {
        Pause(kSkipLinePauseMs);
        uint8_t byte = 0;
        if (!ReadByte(byte)) return false;
        if (IsLineEnd(byte)) return true;
    }
}

bool TModemConnect::WriteText(const std::string& text) {
    unsigned put = 0;
    line_.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<unsigned>(text.size()), put);
    return put == text.size();
}

// Shutdown terminates the worker; the modem line breaks the dial off through the control or
// its own stop.
bool TModemConnect::TerminateRequested() { return Terminated() || control_->Cancelled() || modem_.IsStopped(); }

void TModemConnect::HangUp() {
    HayesHangUp(line_, [this] { return TerminateRequested(); });
}

void TModemConnect::Pause(int ms) { platform::SleepMs(ms); }
