#pragma once
// The poll by list without its window: the rows of the devices, the one-second tick that starts
// the rows whose turn has come as long as lines are granted and stops jobs that went silent,
// the progress handling that moves each row through its states and plans its next attempt,
// and the run state. Everything here runs on the user-interface thread; the jobs report
// through it while they wait.
//
// A line freed by a job that ends is used again at once: the end of a job runs the start pass
// of the tick, under every rule of the tick (hours, attempts, the port manager's cap), instead
// of leaving the line idle until the next tick. The start button runs the same pass, so that a
// run does not begin with a second of idle lines.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lists/logic/device_data_item.h"
#include "lists/logic/poll_services.h"
#include "storage/options_file.h"

class HourWindows;

class PollScheduler {
public:
    // Jobs whose line has had no received byte for more ticks than this are stopped.
    static constexpr int kMaxIdleTicks = 180;

    struct Row {
        std::unique_ptr<TDeviceDataItem> item;
        bool checked = false;
        bool disabled = false;  // the user cannot check it
    };

    // Hooks for the view; any may be empty.
    struct Hooks {
        std::function<void()> runStateChanged;
        // A row's check mark may have changed.
        std::function<void(int row)> checksChanged;
        // Around moving a row to the end of the list.
        std::function<void(int from)> beforeRowMove;
        std::function<void()> afterRowMove;
        // A row's data changed outside a tick (a progress code).
        std::function<void(int row)> rowChanged;
        // A pass left due rows for a later pass (StartsPerPass); the view runs StartDueRows
        // again as soon as it has handled what waits for it.
        std::function<void()> startsDeferred;
    };

    explicit PollScheduler(PollServices services);
    // Gives back the lines that rows still hold without a job.
    ~PollScheduler();
    PollScheduler(const PollScheduler&) = delete;
    PollScheduler& operator=(const PollScheduler&) = delete;

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The enabled devices of the device list, in its order: a checked row each, or an unchecked
    // and disabled one for a modem device no pool modem can serve.
    void LoadDevices(const EntryList& devices);

    void AllDeviceTimerTimer();
    // The start pass of the tick on its own: every idle row is planned, and the checked rows due
    // now start as far as lines are granted.
    void StartDueRows();
    void StartDevice(int row);
    void ReaderProgress(int ownerTag, int code);
    void PlanNextTime(TDeviceDataItem& item, bool speedUp);
    void SetRunning();
    void SetStopped();
    // True when the window may close now (not running); otherwise a stop is asked.
    bool CancelWork();

    // The start button: the run starts afresh for every checked row, and the rows due start.
    void AllButtonClick();
    void EnableDevice(int row);
    void DisableDevice(int row);
    void SpeedUpDevice(int row);
    // Checks or unchecks every row of the group (exact comparison).
    void SetGroup(const std::string& group, bool on);
    void SetAll(bool on);

    int CheckedCount() const;
    bool StartButtonEnabled() const { return !Running && CheckedCount() > 0; }
    // The empty-pool message is due: once per run, taken by the view after a tick.
    bool TakeEmptyPoolNotice();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const Row& RowAt(int row) const { return rows_[static_cast<size_t>(row)]; }
    TDeviceDataItem* Item(int row);
    int AttachedJobs() const;
    int DialMAXNum() const { return services_.settings().DialMAXNum; }

    bool ReadNewOnly = true;  // the window's "read only new data" check box
    // At most this many attempts start in one pass (0: no limit). Starting a job costs the
    // window's thread a millisecond or so; a pass that starts dozens would keep the window from
    // the jobs' codes and the user for that long, so the rest start in the passes that follow.
    int StartsPerPass = 0;
    bool Running = false;
    bool StopRequested = false;
    platform::LocalTime TickTime{};

private:
    // What the tick does for a row without a job; busy is raised when the row counts toward
    // the run.
    void VisitIdleRow(int row, bool& busy);
    void WatchJob(TDeviceDataItem& item);
    void FailAttempt(int row, TDeviceDataItem& item);
    // An attempt that cannot call the device as its entry stands: logged with the fault and
    // failed, and the row's run ends there.
    void FailUncallable(int row, TDeviceDataItem& item, const std::string& fault);
    void EndAttempt(int row, TDeviceDataItem& item);
    void MoveToEnd(int row);
    // Around every pass over the rows: counts its starts, and asks for the next pass when the
    // count held rows back or a pass was asked for during this one (a job that failed to start
    // ends its attempt inside the pass).
    void BeginPass();
    void EndPass();
    Port* TakeLine(const TDeviceDataItem& item, const PollSettings& settings);
    // The row's hours; a pair that holds no hour gives the whole day.
    static HourWindows DeviceHours(const TDeviceDataItem& item);

    PollServices services_;
    Hooks hooks_;
    std::vector<Row> rows_;
    int startsThisPass_ = 0;
    bool startsDeferred_ = false;
    bool inPass_ = false;
    bool emptyPoolNoticeDue_ = false;
    bool emptyPoolShownThisRun_ = false;
};
