/*
 * Drives the current-values window from its calls. Start and SelectDevice arm a short countdown.
 * Each Tick counts down, then either abandons a running poll or takes a line and starts a poll.
 * OnPollEvent ends a poll with a pause. screen_ holds everything the view reads, and its timer
 * fields only record what the window's timer should do. Lines come from lines_ and go back there,
 * except the opener's.
 */
#include "app/logic/cur_data_cycle.h"

#include <utility>

#include "storage/dial_list_entry.h"
#include "storage/global_settings.h"
#include "storage/list_entry_field.h"
#include "storage/list_entry_texts.h"

CurDataCycle::CurDataCycle(Port* callerLine, CurDataLines& lines, CurDataPolls& polls)
    : callerLine_(callerLine), lines_(lines), polls_(polls), currentPort_(callerLine) {}

std::string CurDataCycle::TabCaption(const CurDataEntry& entry) {
    if (!EntryField(entry, DialListEntry::kComment).empty()) return EntryField(entry, DialListEntry::kComment);
    const std::string& gateway = EntryField(entry, DialListEntry::kGateway);
    if (!gateway.empty() && gateway != "0") return EntryField(entry, DialListEntry::kAddress) + ":" + gateway;
    return EntryField(entry, DialListEntry::kAddress);
}

void CurDataCycle::AddDevice(const CurDataEntry& entry) { entries_.push_back(entry); }

void CurDataCycle::Start() {
    if (entries_.empty()) return;
    // Each start may tell the user once more about an empty modem pool.
    emptyPoolTold_ = false;
    currentIndex_ = 0;
    SelectDevice(0);
}

// During the 30-tick pause the tab may change until the count reaches 1; at 1 or 0 the next tick
// starts a poll.
bool CurDataCycle::CanChangeTab() const { return !pollRunning_ && ticksLeft_ >= 2; }

void CurDataCycle::SelectDevice(int tab) {
    previousIndex_ = currentIndex_;
    currentIndex_ = tab;
    // Only a real move between two devices resets the values. Start, and choosing the same tab
    // again, just restart the countdown.
    if (entries_.size() >= 2 && tab >= 0 && previousIndex_ >= 0 && previousIndex_ != currentIndex_) {
        StopTimer();
        screen_.valuesShown = false;
        const CurDataEntry& before = entries_[previousIndex_];
        const CurDataEntry& now = entries_[currentIndex_];
        // Another kind or address needs another line: a line the window took is given back, and
        // the next tick takes a fresh one.
        if (EntryField(before, DialListEntry::kConnectKind) != EntryField(now, DialListEntry::kConnectKind) ||
            EntryField(before, DialListEntry::kAddress) != EntryField(now, DialListEntry::kAddress)) {
            GiveBackOwnLine();
            lastPollOk_ = false;
        } else if (EntryField(before, DialListEntry::kGateway) != EntryField(now, DialListEntry::kGateway)) {
            // The same line, another device behind the gateway: its selection is made anew.
            lastPollOk_ = false;
        }
    }
    // One tick of 500 ms, then the poll starts.
    ticksLeft_ = 1;
    StartTimer(kCurDataFirstInterval);
}

void CurDataCycle::Tick() {
    StopTimer();
    // While counting down, only the label changes; a 30-tick pause passes 29 ticks here before
    // acting.
    if (ticksLeft_ > 0) {
        --ticksLeft_;
        screen_.ticksShown = ticksLeft_;
        if (ticksLeft_ > 0) {
            RestartTimer();
            return;
        }
    }
    // With no valid device selected, the timer stays stopped from above.
    if (currentIndex_ < 0 || currentIndex_ >= DeviceCount()) return;
    const CurDataEntry& entry = entries_[currentIndex_];
    // Once any modem device has been polled, later polls of every device get the 300-tick limit.
    if (EntryField(entry, DialListEntry::kConnectKind) == list_texts::kModem) modemSeen_ = true;

    if (pollRunning_) {
        // Its count has run out: abandoned, which the thread learns at its next check.
        if (currentPort_) currentPort_->Resume();
        if (pollThreadSet_) polls_.TerminatePoll();
        // ticksLeft_ stays 0, so every later tick lands here again until the thread's event clears
        // pollRunning_.
        RestartTimer();
        return;
    }
    // After a success the same line is polled again as it is. Otherwise a line is needed and is
    // resumed first.
    if (!lastPollOk_) {
        if (!currentPort_ && NoModemToAskFor(entry)) {
            PauseWithoutModem();
            return;
        }
        // A line granted with an error is kept; the next tick goes on with it.
        if (!currentPort_ && (!TakeLine(entry) || currentPort_->GetError() != 0)) {
            RestartTimer();
            return;
        }
        // Exit and RequestClose call Stop on the line, including the opener's, so the line is
        // resumed before a poll that follows a failure.
        currentPort_->Resume();
        Show("Читаем данные. Ждите...");
    }
    StartPoll(entry);
    RestartTimer();
}

bool CurDataCycle::NoModemToAskFor(const CurDataEntry& entry) {
    return EntryField(entry, DialListEntry::kConnectKind) == list_texts::kModem && lines_.ModemPoolIsEmpty();
}

void CurDataCycle::PauseWithoutModem() {
    // Nothing to dial with: the device cannot be reached until the modem list is filled, which
    // the pool is looked at for again after the pause.
    screen_.valuesShown = false;
    screen_.message = kNoModemInPoolText;
    ticksLeft_ = kCurDataPauseTicks;
    StartTimer(kCurDataInterval);
    // The notice is raised only for the first empty pool after Start; the window collects it
    // through TakeEmptyPoolNotice.
    if (!emptyPoolTold_) emptyPoolNoticeDue_ = emptyPoolTold_ = true;
}

bool CurDataCycle::TakeEmptyPoolNotice() { return std::exchange(emptyPoolNoticeDue_, false); }

bool CurDataCycle::TakeLine(const CurDataEntry& entry) {
    // Any kind other than TCP/IP and modem is treated as a serial port, using the global speed and
    // flow settings as they are at this moment.
    const std::string& kind = EntryField(entry, DialListEntry::kConnectKind);
    const std::string& address = EntryField(entry, DialListEntry::kAddress);
    if (kind == list_texts::kTcpIp) {
        // Show runs showNow_, so each message is drawn before the request for the line is made.
        Show("Устанавливаем канал TCP/IP. Ждите...");
        currentPort_ = lines_.GetSocket(address);
    } else if (kind == list_texts::kModem) {
        Show("Установка связи через модем. Ждите...");
        currentPort_ = lines_.GetModem(address, EntryField(entry, DialListEntry::kOperator));
    } else {
        Show("Открываем порт. Ждите...");
        currentPort_ = lines_.GetSerialPort(address, RS232_Speed.load(), RTS_CTS_Active.load());
    }
    return currentPort_ != nullptr;
}

void CurDataCycle::StartPoll(const CurDataEntry& entry) {
    CurDataPollRequest request;
    // The thread waits for the port only after a failure or on a fresh line.
    request.waitForPort = !lastPollOk_;
    request.number = EntryField(entry, DialListEntry::kAddress);
    request.channel = currentPort_;
    request.gateNumber = DialListEntry::GatewayNumber(entry);
    // Running before the start: a thread that cannot start reports its end inside the call.
    pollThreadSet_ = true;
    pollRunning_ = true;
    SetThreadAlive(true);
    screen_.timerInterval = kCurDataInterval;
    // At 1000 ms a tick, a poll gets 10 s before being abandoned, or 5 min once a modem device has
    // been seen.
    ticksLeft_ = modemSeen_ ? kCurDataModemPollTicks : kCurDataPollTicks;
    polls_.StartPoll(request);
}

void CurDataCycle::OnPollEvent(int code, const CurDataRecords* read) {
    if (code == kPollValuesRead) {
        // Event 4 without records still counts as a reading; the records from before stay.
        if (read) records_ = *read;
        ++screen_.valuesRead;
        lastPollOk_ = true;
        screen_.valuesShown = true;
        EndPoll("Пауза. Ждите...");
    } else if (code >= kPollLineFailed) {
        screen_.valuesShown = false;
        lastPollOk_ = false;
        // With an opener's line, that line is kept and waited for. Otherwise the window's own line
        // is dropped, so Tick takes a fresh one.
        if (!callerLine_) GiveBackOwnLine();
        EndPoll("Ошибка связи. Ждите...");
    }
    // Only events 5 and 100 are final; after 101 to 104 the thread is still alive.
    if (code == kPollOver || code == kPollLineFailed) SetThreadAlive(false);
    // A close refused earlier is carried out only when the poll is over and the thread has sent
    // its final event.
    if (!pollRunning_ && closeRequested_ && !threadAlive_) screen_.closeNow = true;
}

void CurDataCycle::EndPoll(const char* message) {
    screen_.message = message;
    // If the thread reported inside StartPoll, the tick has stopped the timer. Only the interval
    // is set here, and the tick's RestartTimer then starts it.
    if (screen_.timerRunning) StartTimer(kCurDataInterval);
    else screen_.timerInterval = kCurDataInterval;
    ticksLeft_ = kCurDataPauseTicks;
    pollRunning_ = false;
    pollThreadSet_ = false;
}

bool CurDataCycle::Exit() {
    if (!pollRunning_) return true;
    // Answers false while a poll runs; once an event ends the poll, a later Exit answers true.
    if (currentPort_) currentPort_->Stop();
    if (pollThreadSet_) polls_.TerminatePoll();
    return false;
}

bool CurDataCycle::RequestClose() {
    if (pollRunning_) {
        if (currentPort_) currentPort_->Stop();
        if (pollThreadSet_) polls_.TerminatePoll();
    }
    // A thread still alive after its poll ended, as after events 101 to 104, also delays the
    // close.
    if (!threadAlive_) return true;
    closeRequested_ = true;
    return false;
}

void CurDataCycle::Finish() {
    StopTimer();
    // Only a line the window took is given back; the opener's line stays with the opener.
    GiveBackOwnLine();
}

void CurDataCycle::StopTimer() { screen_.timerRunning = false; }

// timerStarts changes on every start, so the view restarts its timer even when the interval is the
// same.
void CurDataCycle::StartTimer(int interval) {
    screen_.timerInterval = interval;
    screen_.timerRunning = true;
    ++screen_.timerStarts;
}

void CurDataCycle::Show(const char* message) {
    screen_.message = message;
    if (showNow_) showNow_();
}

void CurDataCycle::GiveBackOwnLine() {
    // currentPort_ is null afterwards in every case, so the next tick asks lines_ for a line, even
    // if the opener's line was in use.
    if (currentPort_ && currentPort_ != callerLine_) lines_.ReleasePort(currentPort_);
    currentPort_ = nullptr;
}

void CurDataCycle::SetThreadAlive(bool alive) {
    threadAlive_ = alive;
    // Saving to a file waits until no poll thread is alive.
    screen_.writeEnabled = !alive;
}
