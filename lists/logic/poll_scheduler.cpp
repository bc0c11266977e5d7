/*
 * Keeps one row per enabled device and drives each through its attempts. Every tick of
 * AllDeviceTimerTimer watches the rows that have a job and visits the idle ones. A visit plans the
 * row's next time and, when it is due, takes a line and launches a read job through the services.
 * The job reports back through ReaderProgress, which copies its results and sets the row's state,
 * and ends the attempt on the end code. Ending an attempt fails, unchecks or moves the row, then
 * runs StartDueRows so that the freed line is used at once. Every pass over the rows is wrapped in
 * BeginPass and EndPass, which count starts and defer the rows that go over the cap.
 */
#include "lists/logic/poll_scheduler.h"

#include <algorithm>
#include <chrono>

#include "lists/logic/poll_texts.h"
#include "ports/port.h"
#include "reader/lorvenixive_data.h"
#include "storage/dial_list_entry.h"
#include "storage/hour_windows.h"
#include "storage/time_helpers.h"

namespace {

// The retry delay grows with the attempt count: a third attempt that fails sets the next time to
// the tick plus 6 minutes.
constexpr std::chrono::minutes kRetryStep{2};

// Codes of the read job that the poll handles besides the texts it logs.
constexpr int kCodeTransferDone = 5;
constexpr int kCodeDeviceNumber = 6;
constexpr int kCodeDayDates = 18;
constexpr int kCodeHourDates = 19;
constexpr int kCodeJournalDate = 20;
constexpr int kCodeJobEnded = 21;
constexpr int kCodeLineGivenBack = 22;
// Every code from this one up fails the attempt, after its status text has been logged.
constexpr int kFirstFailureCode = 100;

// Every state numbered at or above kRowConnecting is taken to have an attempt under way.
bool IsRunningState(int state) { return state >= kRowConnecting; }

}  // namespace

PollScheduler::PollScheduler(PollServices services) : services_(std::move(services)) {
    // Gives planning a reference time before the first tick.
    TickTime = services_.now();
}

// A row with a job leaves its line to that job, which announces the line's return with its own
// code.
PollScheduler::~PollScheduler() {
    for (Row& row : rows_) {
        if (row.item && row.item->Channel != nullptr && !row.item->Reader) {
            services_.lines->ReleasePort(row.item->Channel);
        }
    }
}

void PollScheduler::LoadDevices(const EntryList& devices) {
    TickTime = services_.now();
    for (const FieldList& entry : devices) {
        if (!DialListEntry::IsEnabled(entry)) continue;
        Row row;
        row.item = TDeviceDataItem::FromEntry(entry);
        // Starting from the tick and then planning makes the first attempt due as soon as the
        // row's hours and modems allow.
        row.item->NextTime = TickTime;
        PlanNextTime(*row.item, false);
        // A row is checked only when planning left it waiting; a row no modem can serve comes out
        // unchecked and disabled.
        row.checked = row.item->State == kRowWaiting;
        row.disabled = row.item->State == kRowNoModem;
        rows_.push_back(std::move(row));
    }
}

TDeviceDataItem* PollScheduler::Item(int row) {
    if (row < 0 || row >= RowCount()) return nullptr;
    return rows_[static_cast<size_t>(row)].item.get();
}

void PollScheduler::AllDeviceTimerTimer() {
    TickTime = services_.now();
    BeginPass();
    bool busy = false;
    for (int i = 0; i < RowCount(); ++i) {
        TDeviceDataItem* item = Item(i);
        if (item == nullptr) continue;
        if (item->Reader) {
            busy = true;
            if (item->Channel != nullptr) WatchJob(*item);
            continue;
        }
        VisitIdleRow(i, busy);
    }
    // The run stops when no row kept the pass busy, that is when there is no job and no checked
    // row with attempts left.
    if (!busy && Running) SetStopped();
    EndPass();
}

void PollScheduler::BeginPass() {
    inPass_ = true;
    startsThisPass_ = 0;
    startsDeferred_ = false;
}

void PollScheduler::EndPass() {
    inPass_ = false;
    if (startsDeferred_ && hooks_.startsDeferred) hooks_.startsDeferred();
}

// This only stops the job and its line; the row is changed later, by the codes the job still
// reports as it ends.
void PollScheduler::WatchJob(TDeviceDataItem& item) {
    item.Reader->ChannelTick();
    if (StopRequested || item.Channel->state.load() < 0 ||
        item.Reader->ChannelIdleTime() > kMaxIdleTicks) {
        item.Reader->Terminate();
        item.Channel->Stop();
    }
}

// A checked row with attempts left raises busy even when it is not yet due, so a run waiting for
// hours stays running.
void PollScheduler::VisitIdleRow(int row, bool& busy) {
    TDeviceDataItem& item = *Item(row);
    PlanNextTime(item, false);
    if (item.State == kRowNoModem && rows_[static_cast<size_t>(row)].checked) {
        // A row no modem can serve is never offered to the pool.
        DisableDevice(row);
        if (Running && !emptyPoolShownThisRun_ && services_.lines->ModemPoolIsEmpty()) {
            emptyPoolNoticeDue_ = true;
            emptyPoolShownThisRun_ = true;
        }
    }
    if (!Running || StopRequested || !rows_[static_cast<size_t>(row)].checked ||
        item.Attempts >= DialMAXNum()) {
        return;
    }
    busy = true;
    if (item.NextTime > TickTime) return;
    // With StartsPerPass 3, a fourth due row is skipped and flagged here, and EndPass asks the
    // view for another pass.
    if (StartsPerPass > 0 && startsThisPass_ >= StartsPerPass) {
        startsDeferred_ = true;
        return;
    }
    StartDevice(row);
}

// A modem is picked by phone and operator and a socket by address; every other connect type treats
// the address as a serial port name, using the baud and flow control from the current settings.
Port* PollScheduler::TakeLine(const TDeviceDataItem& item, const PollSettings& settings) {
    PollLines& lines = *services_.lines;
    switch (item.Device.ConnectType) {
        case kConnectModem: return lines.GetModem(item.Device.Address, item.Device.Operator);
        case kConnectTcp: return lines.GetSocket(item.Device.Address);
        default: return lines.GetSerialPort(item.Device.Address, settings.RS232Speed, settings.RtsCtsActive);
    }
}

// Until a usable line is in hand the row is left untouched, so a refused or faulty line costs no
// attempt and the row is tried again on a later pass.
void PollScheduler::StartDevice(int row) {
    TDeviceDataItem* item = Item(row);
    if (item == nullptr) return;
    if (const std::string fault = EntryFaultText(*item); !fault.empty()) {
        FailUncallable(row, *item, fault);
        return;
    }
    const PollSettings settings = services_.settings();
    Port* line = TakeLine(*item, settings);
    if (line == nullptr) return;
    if (line->GetError() != 0) {
        services_.lines->ReleasePort(line);
        return;
    }
    item->Channel = line;
    item->ClearResults();
    // The attempt is counted only after the line is held, and before the job starts.
    ++item->Attempts;
    item->Log.push_back(AttemptStartLogLine(item->Attempts));
    item->State = kRowConnecting;
    PollJobRequest request;
    request.OwnerTag = row;
    request.Address = item->Device.Address;
    request.Channel = line;
    // EntryFaultText has failed a row whose field names no gateway: this one names one.
    request.GateNumber = static_cast<unsigned char>(*DialListEntry::GatewayOfField(item->Device.GateField));
    request.ReadAll = !ReadNewOnly;
    request.ReadHourArchive = settings.ReadHourArchFlag;
    request.ConnectType = item->Device.ConnectType;
    // The callback holds this scheduler, so the scheduler has to outlive every job that can still
    // report.
    request.OnProgress = [this](int ownerTag, int code) { ReaderProgress(ownerTag, code); };
    item->Reader = services_.jobs(std::move(request));
    // A launch that fails still counts toward the pass's cap.
    ++startsThisPass_;
    if (!item->Reader) {
        // The job never started, so no code will come: its line goes back and the attempt failed.
        services_.lines->ReleasePort(line);
        item->Channel = nullptr;
        EndAttempt(row, *item);
    }
}

// Writes the same log frame as a real attempt: start line, fault, end line. The row is then
// unchecked instead of being retried.
void PollScheduler::FailUncallable(int row, TDeviceDataItem& item, const std::string& fault) {
    item.ClearResults();
    ++item.Attempts;
    item.Log.push_back(AttemptStartLogLine(item.Attempts));
    item.Log.push_back(fault);
    FailAttempt(row, item);
    item.Log.push_back(kAttemptEndLogLine);
    // The entry stays as it is while the window is open, so every retry would fail the same way.
    DisableDevice(row);
}

void PollScheduler::ReaderProgress(int ownerTag, int code) {
    TDeviceDataItem* item = Item(ownerTag);
    // Codes for a row with no job, such as a tag that names a row already detached, are dropped.
    if (item == nullptr || !item->Reader) return;
    switch (code) {
        case kCodeTransferDone: item->State = kRowFinishing; break;
        case kCodeDeviceNumber:
            item->DeviceNumber = item->Reader->Results().DeviceNumber;
            item->State = kRowTransferring;
            break;
        // The date codes only copy results and refresh the row; they log no text and never fail or
        // end the attempt.
        case kCodeDayDates: {
            const PollJobResults results = item->Reader->Results();
            item->DayBeginText = results.DayBeginText;
            item->DayEndText = results.DayEndText;
            if (hooks_.rowChanged) hooks_.rowChanged(ownerTag);
            return;
        }
        case kCodeHourDates: {
            const PollJobResults results = item->Reader->Results();
            item->HourBeginText = results.HourBeginText;
            item->HourEndText = results.HourEndText;
            if (hooks_.rowChanged) hooks_.rowChanged(ownerTag);
            return;
        }
        case kCodeJournalDate:
            item->JurnalDateText = item->Reader->Results().JurnalDateText;
            if (hooks_.rowChanged) hooks_.rowChanged(ownerTag);
            return;
        // The row no longer holds the line, so neither the destructor nor the tick touches it
        // again.
        case kCodeLineGivenBack: item->Channel = nullptr; break;
        default: break;
    }
    const std::string text = LorvenixiveDataClass::GetStatusText(code);
    if (!text.empty()) item->Log.push_back(text);
    if (code >= kFirstFailureCode) FailAttempt(ownerTag, *item);
    if (hooks_.rowChanged) hooks_.rowChanged(ownerTag);
    if (code == kCodeJobEnded) EndAttempt(ownerTag, *item);
}

// A stop marks the row interrupted and gives it no new time. Otherwise the retry time is planned
// into the row's hours, and a row that planning finds no modem for is unchecked.
void PollScheduler::FailAttempt(int row, TDeviceDataItem& item) {
    if (StopRequested) {
        item.State = kRowInterrupted;
        return;
    }
    item.State = kRowFailed;
    item.NextTime = TickTime + item.Attempts * kRetryStep;
    PlanNextTime(item, false);
    if (item.State == kRowNoModem) DisableDevice(row);
}

void PollScheduler::EndAttempt(int row, TDeviceDataItem& item) {
    // A job that ended neither complete nor with a failure code (terminated, for one) failed
    // all the same; otherwise its row would stay "connecting" with its old time.
    if (item.State == kRowConnecting || item.State == kRowTransferring) FailAttempt(row, item);
    item.Reader.reset();
    item.Log.push_back(kAttemptEndLogLine);
    // A finished row becomes done and, like a row out of attempts, is unchecked. Any other row
    // moves to the end, so the rows behind it get their turn first.
    if (item.Attempts >= DialMAXNum() || item.State == kRowFinishing) {
        if (item.State == kRowFinishing) item.State = kRowDone;
        DisableDevice(row);
    } else {
        MoveToEnd(row);
    }
    StartDueRows();
}

void PollScheduler::MoveToEnd(int row) {
    // The last row is at the end already; a view told of a move onto itself would break.
    if (row == RowCount() - 1) return;
    if (hooks_.beforeRowMove) hooks_.beforeRowMove(row);
    Row moved = std::move(rows_[static_cast<size_t>(row)]);
    rows_.erase(rows_.begin() + row);
    rows_.push_back(std::move(moved));
    if (hooks_.afterRowMove) hooks_.afterRowMove();
    // Every later code of a running job must name the row at its new place.
    for (int i = row; i < RowCount(); ++i) {
        TDeviceDataItem* item = Item(i);
        if (item != nullptr && item->Reader) item->Reader->SetOwnerTag(i);
    }
}

void PollScheduler::StartDueRows() {
    if (!Running || StopRequested) return;
    // Reached inside a pass (a failed launch ends its attempt within StartDevice), the request is
    // deferred to EndPass instead of nesting a second pass.
    if (inPass_) {
        startsDeferred_ = true;
        return;
    }
    TickTime = services_.now();
    BeginPass();
    bool busy = false;
    for (int i = 0; i < RowCount(); ++i) {
        TDeviceDataItem* item = Item(i);
        if (item != nullptr && !item->Reader) VisitIdleRow(i, busy);
    }
    EndPass();
}

// For example, begin 24 with end 0 leaves no window whose start is below its end, so the whole day
// is used.
HourWindows PollScheduler::DeviceHours(const TDeviceDataItem& item) {
    const HourWindows hours(item.Device.BeginHour, item.Device.EndHour);
    for (int k = 0; k < hours.count; ++k) {
        if (hours.start[static_cast<size_t>(k)] < hours.end[static_cast<size_t>(k)]) return hours;
    }
    // Begin 24 with end 0 holds no hour; waiting for one would keep the run busy for ever.
    return HourWindows(0, 24);
}

void PollScheduler::PlanNextTime(TDeviceDataItem& item, bool speedUp) {
    using namespace std::chrono;
    const HourWindows windows = DeviceHours(item);
    if (speedUp) item.NextTime = TickTime;
    if (item.NextTime < TickTime) item.NextTime = TickTime;
    // A time a day or more away is planned from hour 0 of its day.
    const int hour = item.NextTime - TickTime < days{1} ? HourOfDateTime(item.NextTime) : 0;
    int next = 0;
    if (item.Device.ConnectType == kConnectModem) {
        if (!services_.lines->FindModemHour(item.Device.Operator, hour, windows, next)) {
            item.State = kRowNoModem;
            return;
        }
        if (item.State == kRowNoModem) item.State = kRowWaiting;
    } else {
        next = windows.NextStart(hour);
    }
    // When the plan names a later hour, such as 8 for a row due at 06:30, the time moves to 08:00
    // of that day; an earlier or equal hour leaves it unchanged. A row with no modem returns above
    // with its time untouched.
    if (hour < next) item.NextTime = floor<days>(item.NextTime) + hours{next};
}

void PollScheduler::SetRunning() {
    Running = true;
    StopRequested = false;
    // Clearing this lets the empty-pool notice be shown once more in the new run.
    emptyPoolShownThisRun_ = false;
    if (hooks_.runStateChanged) hooks_.runStateChanged();
}

void PollScheduler::SetStopped() {
    Running = false;
    StopRequested = false;
    if (hooks_.runStateChanged) hooks_.runStateChanged();
}

bool PollScheduler::CancelWork() {
    if (!Running) return true;
    StopRequested = true;
    return false;
}

// SetRunning comes before StartDueRows, which does nothing while the scheduler is not running.
// Only checked rows get their attempts, log and results reset.
void PollScheduler::AllButtonClick() {
    SetRunning();
    for (Row& row : rows_) {
        if (!row.checked || !row.item) continue;
        row.item->ClearResults();
        row.item->Log.clear();
        row.item->Attempts = 0;
    }
    // The rows due now start at once rather than at the next tick.
    StartDueRows();
}

void PollScheduler::EnableDevice(int row) {
    TDeviceDataItem* item = Item(row);
    if (item == nullptr) return;
    // A row no modem can serve is unchecked instead of checked.
    if (item->State == kRowNoModem) {
        DisableDevice(row);
        return;
    }
    rows_[static_cast<size_t>(row)].checked = true;
    // A row whose attempt is under way keeps its log, attempts and results.
    if (!IsRunningState(item->State)) {
        item->ClearResults();
        item->Log.clear();
        item->Attempts = 0;
    }
    if (hooks_.checksChanged) hooks_.checksChanged(row);
}

void PollScheduler::DisableDevice(int row) {
    if (row < 0 || row >= RowCount()) return;
    rows_[static_cast<size_t>(row)].checked = false;
    if (hooks_.checksChanged) hooks_.checksChanged(row);
}

void PollScheduler::SpeedUpDevice(int row) {
    TDeviceDataItem* item = Item(row);
    if (item == nullptr) return;
    // Pulls the time to now, then plans it into the hours and modems.
    PlanNextTime(*item, true);
    if (item->State == kRowNoModem) DisableDevice(row);
}

void PollScheduler::SetGroup(const std::string& group, bool on) {
    for (int i = 0; i < RowCount(); ++i) {
        const TDeviceDataItem* item = Item(i);
        if (item == nullptr || item->Group != group) continue;
        on ? EnableDevice(i) : DisableDevice(i);
    }
}

void PollScheduler::SetAll(bool on) {
    for (int i = 0; i < RowCount(); ++i) on ? EnableDevice(i) : DisableDevice(i);
}

int PollScheduler::CheckedCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const Row& row) { return row.checked; }));
}

int PollScheduler::AttachedJobs() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) {
        return row.item && row.item->Reader;
    }));
}

// Reading the flag clears it, so each notice is taken once.
bool PollScheduler::TakeEmptyPoolNotice() {
    const bool due = emptyPoolNoticeDue_;
    emptyPoolNoticeDue_ = false;
    return due;
}
