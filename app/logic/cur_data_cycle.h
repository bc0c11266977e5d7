#pragma once
// The polling cycle of the current-values window, without a widget: which device is watched,
// when the next poll starts, when a running one is abandoned, which line it uses and what the
// window shows meanwhile. The window feeds it its timer ticks, tab changes, poll events and
// close requests, and draws what Screen() says.
//
// The cycle: after a device is selected the timer ticks at 500 ms and the next tick starts a
// poll; while the poll runs it ticks at 1000 ms, and after 10 ticks (300 once a device over a
// modem has been polled in this window) the poll is abandoned: the line is resumed and the
// thread told to terminate, tick after tick, until the thread reports. Each poll ends with a
// pause of 30 ticks at 1000 ms. After a success the next poll goes on with the line as it is;
// after a failure a line the window took itself is given back and a fresh one taken, while the
// opener's line stays and is waited for again.
//
// The poll thread ends with event 5, or with 100 when its line failed while waited for. Until
// then it may still call the window, so the window neither closes nor saves over the line
// before that final event, even when the poll itself is over.

#include <functional>
#include <string>
#include <vector>

#include "app/logic/cur_data_lines.h"
#include "app/logic/cur_data_records.h"
#include "ports/port.h"
#include "storage/options_file.h"

// A device entry of the device or current-data list (DialListEntry); the fields used are 0
// connection kind, 1 address, 2 comment, 3 gateway number and 5 operator.
using CurDataEntry = FieldList;

// What one poll thread is started with.
struct CurDataPollRequest {
    bool waitForPort = false;  // wait until the line is connected, opening it when closed
    std::string number;        // the entry's address
    Port* channel = nullptr;
    int gateNumber = 0;
};

// Starts poll threads and tells the last one started to terminate.
class CurDataPolls {
public:
    virtual ~CurDataPolls() = default;
    virtual void StartPoll(const CurDataPollRequest& request) = 0;
    virtual void TerminatePoll() = 0;
};

// What the window shows and how its timer runs.
struct CurDataScreen {
    std::string message = "Инициализация";
    int ticksShown = 0;          // the tick count label
    bool valuesShown = false;    // both group boxes with the last values read
    unsigned valuesRead = 0;     // counts the readings, so the view knows when to redraw
    bool writeEnabled = true;    // "Сохранить в файл": not while a poll thread lives
    bool timerRunning = false;
    int timerInterval = 500;     // ms
    unsigned timerStarts = 0;    // counts every (re)start; the view restarts its timer on a change
    bool closeNow = false;       // a close refused earlier may now be carried out
};

// The event codes of the poll thread.
inline constexpr int kPollStarted = 1;
inline constexpr int kPollSelectingGateway = 2;
inline constexpr int kPollReading = 3;
inline constexpr int kPollValuesRead = 4;
inline constexpr int kPollOver = 5;
inline constexpr int kPollLineFailed = 100;
inline constexpr int kPollGatewayShortAnswer = 101;
inline constexpr int kPollGatewayNotSent = 102;
inline constexpr int kPollGatewayWrongAnswer = 103;
inline constexpr int kPollReadFailed = 104;

// What the window shows while a modem device cannot be reached for want of any modem.
inline constexpr const char* kNoModemInPoolText = "Нет модема: список модемов пуст";

inline constexpr int kCurDataFirstInterval = 500;
inline constexpr int kCurDataInterval = 1000;
inline constexpr int kCurDataPauseTicks = 30;
inline constexpr int kCurDataPollTicks = 10;
inline constexpr int kCurDataModemPollTicks = 300;

class CurDataCycle {
public:
    // callerLine: the line the opener lends, or null; it is never given back from here.
    CurDataCycle(Port* callerLine, CurDataLines& lines, CurDataPolls& polls);
    CurDataCycle(const CurDataCycle&) = delete;
    CurDataCycle& operator=(const CurDataCycle&) = delete;

    // The caption of the device's tab: the comment, else the address with ":" and the gateway
    // number when there is one, else the address.
    static std::string TabCaption(const CurDataEntry& entry);

    void AddDevice(const CurDataEntry& entry);
    // Selects the first device and starts the cycle; nothing without a device.
    void Start();
    // Whether the user may change the tab now: not while a poll runs, nor in its last tick
    // before a poll.
    bool CanChangeTab() const;
    void SelectDevice(int tab);
    void Tick();
    // A poll thread event on the user-interface thread; `read` carries the records with
    // event 4 and is copied, since the thread may write them again.
    void OnPollEvent(int code, const CurDataRecords* read = nullptr);
    // The Exit button: stops a running poll and answers false; answers true, close the
    // window, when none runs.
    bool Exit();
    // The window is asked to close: true when it may close now. While a poll thread lives it
    // stops the poll, remembers the request and answers false; the final event then sets
    // Screen().closeNow.
    bool RequestClose();
    // The window goes: its own line is given back.
    void Finish();

    const CurDataScreen& Screen() const { return screen_; }
    const CurDataRecords& Records() const { return records_; }
    // True once after the cycle found the modem pool empty since it was started: the window
    // then tells the user, outside the tick.
    bool TakeEmptyPoolNotice();
    // Called when a message must be seen before the cycle goes on (a line is being asked for).
    void SetShowNow(std::function<void()> showNow) { showNow_ = std::move(showNow); }

    int DeviceCount() const { return static_cast<int>(entries_.size()); }
    int CurrentIndex() const { return currentIndex_; }
    Port* CurrentPort() const { return currentPort_; }
    int TicksLeft() const { return ticksLeft_; }
    bool PollRunning() const { return pollRunning_; }
    bool ThreadAlive() const { return threadAlive_; }
    bool ModemSeen() const { return modemSeen_; }

private:
    void StopTimer();
    void StartTimer(int interval);
    void RestartTimer() { StartTimer(screen_.timerInterval); }
    void Show(const char* message);
    void GiveBackOwnLine();
    // A modem entry while the pool holds no modem: there is nothing to dial with.
    bool NoModemToAskFor(const CurDataEntry& entry);
    void PauseWithoutModem();
    // Takes a line for the entry; false when none was granted or it reports an error.
    bool TakeLine(const CurDataEntry& entry);
    void StartPoll(const CurDataEntry& entry);
    void EndPoll(const char* message);
    void SetThreadAlive(bool alive);

    Port* callerLine_;
    CurDataLines& lines_;
    CurDataPolls& polls_;
    std::function<void()> showNow_;

    std::vector<CurDataEntry> entries_;
    Port* currentPort_;
    int previousIndex_ = -1;
    int currentIndex_ = -1;
    bool pollRunning_ = false;
    bool pollThreadSet_ = false;  // the last thread started may still be told to terminate
    bool threadAlive_ = false;    // it has not sent its final event yet
    int ticksLeft_ = 0;
    bool lastPollOk_ = false;
    bool modemSeen_ = false;
    bool closeRequested_ = false;
    bool emptyPoolTold_ = false;       // since the start
    bool emptyPoolNoticeDue_ = false;  // told, but not yet taken by the window
    CurDataRecords records_;
    CurDataScreen screen_;
};
