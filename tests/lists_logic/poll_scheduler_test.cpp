/*
 * Drives PollScheduler through a settable clock, FakeLines and scripted FakeJobs. The fixture
 * loads device entries, starts a run with AllButtonClick and moves time with Tick, which calls
 * AllDeviceTimerTimer. It plays job progress through ReaderProgress in the order a real job uses:
 * code 22 is handled, then the line goes back, and 21 comes last. Most scenarios finish in
 * ExpectCleanEnd, which runs the poll to its end and checks jobs, lines and the running flag
 * together. The checks cover retry timing, device and modem hours, row order, the start share of a
 * pass, stopping, the watchdog and the texts shown.
 */
#include "lists/logic/poll_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>

#include "lists/logic/poll_texts.h"
#include "poll_fakes.h"
#include "support/fixed_local_clock.h"

namespace {

using namespace std::chrono_literals;
using platform::LocalTime;

// Field order as the tests use it: index 3 is the gateway, 4 the enabled flag ("0" keeps the entry
// out), 6 and 7 the begin and end hours.
FieldList Device(const std::string& kind, const std::string& address, int begin = 0, int end = 24,
                 const std::string& op = "Не важно", const std::string& group = "Общая") {
    return {kind, address, "comment " + address, "0", "1", op,
            std::to_string(begin), std::to_string(end), "Кернум", group};
}

// A direct connection addressed by its port name, which is also the FakeLines key.
FieldList Serial(const std::string& port, int begin = 0, int end = 24) {
    return Device("DIRECT", port, begin, end);
}

class PollSchedulerTest : public ::testing::Test {
protected:
    // Builds new services on each call so loops can reload; `lines`, `jobs` and the counters are
    // kept across calls, so loops clear `jobs` and compare `granted` with its value before.
    void Load(const EntryList& devices, LocalTime start = LocalTimeOf(2026, 3, 2, 10)) {
        now = start;
        PollServices services;
        services.lines = &lines;
        // Refuses only the address in refuseStartOf; any other request is kept in a shared record
        // that the test reads through `jobs`.
        services.jobs = [this](PollJobRequest request) -> std::unique_ptr<PollJob> {
            if (refuseStartOf == request.Address) {
                ++refusedStarts;
                return nullptr;
            }
            auto record = std::make_shared<JobRecord>();
            record->ownerTag = request.OwnerTag;
            record->request = std::move(request);
            jobs.push_back(record);
            return std::make_unique<FakeJob>(record);
        };
        // Both lambdas read the fixture at call time, so later changes to `settings` or `now`
        // reach the scheduler.
        services.settings = [this] { return settings; };
        services.now = [this] { return now; };
        poll = std::make_unique<PollScheduler>(std::move(services));
        poll->LoadDevices(devices);
    }
    // One tick at a later second.
    void Tick(int seconds = 1) {
        // The clock moves first, so the timer sees the later second.
        now += std::chrono::seconds{seconds};
        poll->AllDeviceTimerTimer();
    }
    void Send(JobRecord& job, int code) {
        if (code == 21) ++job.endCodes;
        if (code == 22) {
            // The return below keeps 22 from reaching the scheduler twice.
            poll->ReaderProgress(job.ownerTag, 22);
            // As a real job: the line goes back after 22 has been handled, before 21.
            lines.ReleasePort(job.request.Channel);
            job.lineGivenBack = true;
            return;
        }
        poll->ReaderProgress(job.ownerTag, code);
    }
    void Script(JobRecord& job, std::initializer_list<int> codes) {
        for (int code : codes) Send(job, code);
    }
    // The device number is set before the codes, because code 6 copies it into the row.
    void Succeed(JobRecord& job) {
        job.results.DeviceNumber = "4711";
        Script(job, {1, 3, 6, 9, 18, 5, 22, 21});
    }
    // No result is set, and after this script the row counts the attempt as failed.
    void Fail(JobRecord& job) { Script(job, {1, 104, 22, 21}); }
    JobRecord& LastJob() { return *jobs.back(); }
    TDeviceDataItem& Row(int row) { return *poll->Item(row); }
    // At most `starts` attempts a pass; passesAsked counts the passes the scheduler asks for.
    void LimitPassesTo(int starts) {
        // The hook counts each pass the scheduler defers for later; StartsPerPass caps how many
        // attempts one pass starts.
        PollScheduler::Hooks hooks;
        hooks.startsDeferred = [this] { ++passesAsked; };
        poll->SetHooks(hooks);
        poll->StartsPerPass = starts;
    }
    // Ticks until the run ends, a bounded number of times.
    void RunToEnd(int maxTicks = 3) {
        // Bounded, so a run that never ends fails the checks instead of hanging the test.
        for (int i = 0; i < maxTicks && poll->Running; ++i) Tick();
    }
    // What must hold after every scenario: each job ended once and was detached, every line
    // that was granted is given back, and the run is over.
    void ExpectCleanEnd() {
        RunToEnd();
        EXPECT_FALSE(poll->Running);
        EXPECT_EQ(poll->AttachedJobs(), 0);
        for (const auto& job : jobs) {
            EXPECT_EQ(job->endCodes, 1);
            EXPECT_FALSE(job->attached);
            EXPECT_TRUE(job->lineGivenBack);
        }
        EXPECT_TRUE(lines.out.empty());
        // Equal counts and no foreign release mean each granted line went back once, and only
        // lines the scheduler was given.
        EXPECT_EQ(lines.granted, lines.released);
        EXPECT_EQ(lines.foreignReleases, 0);
    }

    // Tests also set it outright to jump straight to a due time.
    LocalTime now{};
    PollSettings settings;
    FakeLines lines;
    std::string refuseStartOf;  // the address whose job never starts
    int refusedStarts = 0;
    int passesAsked = 0;
    std::vector<std::shared_ptr<JobRecord>> jobs;
    std::unique_ptr<PollScheduler> poll;
};

// Of four entries the disabled one is not loaded, so three rows remain; the modem row's operator
// is not among the pool's operators.
TEST_F(PollSchedulerTest, LoadedRowsTakeTheEntryFieldsAndOnlyEnabledEntries) {
    FieldList disabled = Serial("COM3");
    disabled[4] = "0";
    FieldList tcp = Device("TCP_IP", "127.0.0.1:5000", 22, 6);
    tcp[3] = "007";
    // An end hour that is not a number is read as 24.
    tcp[7] = "x";    // not a number: the end of the day
    Load({Serial("COM1"), disabled, tcp, Device("MODEM", "5551234", 0, 24, "Билайн")});
    ASSERT_EQ(poll->RowCount(), 3);
    EXPECT_EQ(Row(0).Device.ConnectType, kConnectSerial);
    EXPECT_EQ(Row(0).Device.Comment, "comment COM1");
    EXPECT_EQ(Row(1).Device.ConnectType, kConnectTcp);
    EXPECT_EQ(Row(1).Device.GateField, "007");
    EXPECT_EQ(Row(1).Device.BeginHour, 22);
    EXPECT_EQ(Row(1).Device.EndHour, 24);
    EXPECT_TRUE(poll->RowAt(0).checked);
    EXPECT_TRUE(poll->RowAt(1).checked);
    // No pool modem serves the operator: unchecked, and the user cannot check it.
    EXPECT_EQ(Row(2).State, kRowNoModem);
    EXPECT_FALSE(poll->RowAt(2).checked);
    EXPECT_TRUE(poll->RowAt(2).disabled);
    poll->SetAll(true);
    EXPECT_FALSE(poll->RowAt(2).checked);
    EXPECT_EQ(poll->CheckedCount(), 2);
    const DeviceDataParam& param = Row(1).Device;
    EXPECT_EQ(param.Address, "127.0.0.1:5000");
    EXPECT_EQ(param.DeviceType, "Кернум");
}

// Each failure waits the attempt number times two minutes from the tick of the failure.
TEST_F(PollSchedulerTest, RetriesComeAfterTwoFourAndSixMinutes) {
    // Loaded one second before ten, so the first tick falls on ten exactly.
    Load({Serial("COM1")}, LocalTimeOf(2026, 3, 2, 9, 59, 59));
    poll->AllButtonClick();
    Tick();  // 10:00:00
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_EQ(static_cast<int>(jobs.size()), attempt);
        // The failure is timed at `now` when Fail runs: attempt 1 failing at ten waits until
        // 10:02, attempt 2 at 10:02 waits until 10:06, and attempt 3 until 10:12.
        const LocalTime failedAt = now;
        Fail(LastJob());
        EXPECT_EQ(Row(0).State, kRowFailed);
        EXPECT_EQ(Row(0).NextTime, failedAt + std::chrono::minutes{2 * attempt}) << attempt;
        // Not a second early.
        now = Row(0).NextTime - 2s;
        // Lands one second before NextTime, when no new job may start; the next tick lands on it
        // and starts the attempt.
        Tick();
        EXPECT_EQ(static_cast<int>(jobs.size()), attempt);
        Tick();
        EXPECT_EQ(Row(0).State, kRowConnecting);
        EXPECT_EQ(Row(0).Attempts, attempt + 1);
    }
    // Success unchecks the row, so the run has nothing left and ends.
    Succeed(LastJob());
    EXPECT_EQ(Row(0).State, kRowDone);
    EXPECT_EQ(Row(0).DeviceNumber, "4711");
    EXPECT_FALSE(poll->RowAt(0).checked);
    ExpectCleanEnd();
}

struct HoursCase {
    const char* name;
    int begin, end;
    LocalTime now;
    LocalTime expectedNext;
};

// Each case reloads at its own time; inside the hours the first attempt is due at once, otherwise
// at the next begin hour, and the end hour is excluded (8–20 at twenty goes to eight next morning,
// 22–6 at six goes to twenty-two).
TEST_F(PollSchedulerTest, FirstAttemptIsPlannedIntoTheDeviceHours) {
    const HoursCase cases[] = {
        {"inside", 8, 20, LocalTimeOf(2026, 3, 2, 10, 5), LocalTimeOf(2026, 3, 2, 10, 5)},
        {"before", 8, 20, LocalTimeOf(2026, 3, 2, 6, 30), LocalTimeOf(2026, 3, 2, 8)},
        {"after", 8, 20, LocalTimeOf(2026, 3, 2, 20, 0), LocalTimeOf(2026, 3, 3, 8)},
        {"night, evening side", 22, 6, LocalTimeOf(2026, 3, 2, 23, 10), LocalTimeOf(2026, 3, 2, 23, 10)},
        {"night, morning side", 22, 6, LocalTimeOf(2026, 3, 2, 5, 59), LocalTimeOf(2026, 3, 2, 5, 59)},
        {"night, daytime", 22, 6, LocalTimeOf(2026, 3, 2, 6, 0), LocalTimeOf(2026, 3, 2, 22)},
        {"same begin and end", 8, 8, LocalTimeOf(2026, 3, 2, 3, 7), LocalTimeOf(2026, 3, 2, 3, 7)},
        {"begin out of range", 30, 5, LocalTimeOf(2026, 3, 2, 12), LocalTimeOf(2026, 3, 2, 12)},
        // Holds no hour at all: taken as the whole day rather than waiting for ever.
        {"24 to 0", 24, 0, LocalTimeOf(2026, 3, 2, 12), LocalTimeOf(2026, 3, 2, 12)},
    };
    for (const HoursCase& c : cases) {
        Load({Serial("COM1", c.begin, c.end)}, c.now);
        EXPECT_EQ(Row(0).NextTime, c.expectedNext) << c.name;
        EXPECT_EQ(Row(0).State, kRowWaiting) << c.name;
    }
}

TEST_F(PollSchedulerTest, RetryThatLeavesTheHoursWaitsForTheNextMorning) {
    // The failure comes at 19:59:30; two minutes on is 20:01:30, past the end hour 20, so the
    // retry moves to eight next morning.
    Load({Serial("COM1", 8, 20)}, LocalTimeOf(2026, 3, 2, 19, 59, 29));
    poll->AllButtonClick();
    Tick();  // 19:59:30
    Fail(LastJob());
    EXPECT_EQ(Row(0).NextTime, LocalTimeOf(2026, 3, 3, 8));
    EXPECT_EQ(PauseText(Row(0).NextTime, poll->TickTime), "03-03 08:00");
    // The row keeps the run going overnight and starts at eight.
    now = LocalTimeOf(2026, 3, 3, 7, 59, 59);
    // Called without moving the clock, so the tick falls at 7:59:59; the row is not yet due, but
    // it keeps the run alive.
    poll->AllDeviceTimerTimer();
    EXPECT_TRUE(poll->Running);
    EXPECT_EQ(jobs.size(), 1u);
    Tick();
    ASSERT_EQ(jobs.size(), 2u);
    Succeed(LastJob());
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, TheRunEndsWhenANightOnlyDeviceIsThrough) {
    // The first tick at 21:59:59 is outside the 22–6 hours, so nothing starts until 22:00:00.
    Load({Serial("COM1", 22, 6)}, LocalTimeOf(2026, 3, 2, 21, 59, 58));
    poll->AllButtonClick();
    Tick();
    EXPECT_TRUE(jobs.empty());
    Tick();  // 22:00:00
    ASSERT_EQ(jobs.size(), 1u);
    Succeed(LastJob());
    // After one success the run ends instead of waiting for the next night.
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, TenFailuresEndTheRowUnchecked) {
    // COM2 succeeds first, so every later job belongs to COM1, which fails each attempt and moves
    // to the last row.
    Load({Serial("COM1"), Serial("COM2")});
    poll->AllButtonClick();
    Tick();
    ASSERT_EQ(jobs.size(), 2u);
    Succeed(*jobs[1]);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        Fail(attempt == 1 ? *jobs[0] : LastJob());
        if (attempt < 10) {
            // Jumps to one second before the retry, so the tick lands on it and starts the next
            // attempt.
            now = Row(poll->RowCount() - 1).NextTime - 1s;
            Tick();
            ASSERT_EQ(jobs.size(), static_cast<size_t>(attempt + 2));
        }
    }
    const int last = poll->RowCount() - 1;
    EXPECT_EQ(Row(last).Device.Address, "COM1");
    EXPECT_EQ(Row(last).Attempts, 10);
    EXPECT_EQ(Row(last).State, kRowFailed);
    EXPECT_FALSE(poll->RowAt(last).checked);
    EXPECT_EQ(RowStateListText(Row(last).State), "Ошибка связи");
    // The log keeps every attempt: it opens with the header of attempt 1 and closes with the end
    // line of attempt 10.
    EXPECT_EQ(Row(last).Log.front(), "===== Попытка связи 1 =====");
    EXPECT_EQ(Row(last).Log.back(), "==== Попытка завершена ====");
    ExpectCleanEnd();
}

struct StopCase {
    const char* name;
    std::initializer_list<int> afterStop;  // what the job sends once stopped
    int expectedState;
};

TEST_F(PollSchedulerTest, StopDuringATransferEndsTheRunAfterTheJobsLastCode) {
    // Both scripts arrive after the stop, and either way the row ends as interrupted.
    const StopCase cases[] = {
        {"the job reports the failure", {102, 22, 21}, kRowInterrupted},
        // Nothing but the end codes: a failed attempt all the same, marked as interrupted.
        {"the job reports nothing more", {22, 21}, kRowInterrupted},
    };
    for (const StopCase& c : cases) {
        // The jobs of the last case are cleared; ExpectCleanEnd has already checked their lines
        // went back.
        jobs.clear();
        Load({Serial("COM1"), Serial("COM2")});
        poll->AllButtonClick();
        Tick();
        JobRecord& job = *jobs[0];
        Script(job, {1, 3, 6, 9});
        Succeed(*jobs[1]);
        EXPECT_EQ(Row(0).State, kRowTransferring) << c.name;
        // With a job running, CancelWork returns false and only asks for a stop; the next tick
        // terminates the job and stops its line.
        EXPECT_FALSE(poll->CancelWork()) << c.name;
        EXPECT_TRUE(poll->StopRequested);
        Port* line = job.request.Channel;
        Tick();
        EXPECT_TRUE(job.terminated) << c.name;
        EXPECT_TRUE(line->IsStopped()) << c.name;
        EXPECT_TRUE(poll->Running) << "stopped before the job ended: " << c.name;
        for (int code : c.afterStop) Send(job, code);
        // The row is found by its address, because the interrupted row may have moved.
        const int row = poll->Item(0)->Device.Address == "COM1" ? 0 : 1;
        EXPECT_EQ(Row(row).State, c.expectedState) << c.name;
        EXPECT_EQ(jobs.size(), 2u) << "nothing starts while stopping: " << c.name;
        ExpectCleanEnd();
        // Once the run is over, CancelWork returns true.
        EXPECT_TRUE(poll->CancelWork()) << "the stopped window closes: " << c.name;
    }
}

TEST_F(PollSchedulerTest, WatchdogStopsAJobSilentForMoreThan180Ticks) {
    Load({Serial("COM1")});
    // No tick is needed; the click starts due rows at once.
    poll->AllButtonClick();  // starts the job at once
    JobRecord& job = LastJob();
    Script(job, {1, 3});
    // One ChannelTick per tick: 180 ticks of silence are still allowed, and the 181st ends the
    // job.
    for (int tick = 1; tick <= 180; ++tick) Tick();
    EXPECT_EQ(job.idle, 180);
    EXPECT_FALSE(job.terminated);
    EXPECT_FALSE(job.request.Channel->IsStopped());
    Tick();
    EXPECT_EQ(job.idle, 181);
    EXPECT_TRUE(job.terminated);
    EXPECT_TRUE(job.request.Channel->IsStopped());
    // The job still has to send its codes; the scheduler waits for 21 before ending the attempt.
    Script(job, {104, 22, 21});
    EXPECT_EQ(Row(0).State, kRowFailed);
    // Ends the run, so the retry planned two minutes ahead does not keep it running past
    // RunToEnd's three ticks.
    poll->CancelWork();
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, ALineThatFailedIsStoppedAtTheNextTick) {
    Load({Device("MODEM", "5551234", 0, 24, "МТС")});
    poll->AllButtonClick();
    Tick();
    JobRecord& job = LastJob();
    // The line's state changes outside the job; the next tick reads it and terminates the job.
    job.request.Channel->state.store(kPortNoCarrier);
    Tick();
    EXPECT_TRUE(job.terminated);
    Script(job, {1, 100, 22, 21});
    EXPECT_EQ(Row(0).State, kRowFailed);
    poll->CancelWork();
    ExpectCleanEnd();
}

// A job that ends with nothing but its end codes failed, and is retried like any failure.
TEST_F(PollSchedulerTest, AJobEndingWithoutResultCountsAsFailedAttempt) {
    Load({Serial("COM1")});
    poll->AllButtonClick();
    Tick();
    const LocalTime startedAt = now;
    // Codes without code 5 or a device number: the attempt counts as failed.
    Script(LastJob(), {1, 3, 6, 22, 21});
    EXPECT_EQ(Row(0).State, kRowFailed);
    EXPECT_EQ(Row(0).NextTime, startedAt + 2min);
    // One second before the retry, so the tick lands on it.
    now = startedAt + 2min - 1s;
    Tick();
    ASSERT_EQ(jobs.size(), 2u);
    Succeed(LastJob());
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, RowIsBusyUntilItsJobsLastCode) {
    Load({Serial("COM1")});
    poll->AllButtonClick();
    Tick();
    Script(LastJob(), {1, 104, 22});
    // Read live through services.settings, so the running attempt becomes the last one allowed.
    settings.DialMAXNum = 1;
    // Five minutes of ticks after 22 but before 21: the row stays busy, no new job starts and the
    // run keeps going.
    for (int i = 0; i < 5; ++i) Tick(60);
    EXPECT_TRUE(poll->Running);
    EXPECT_EQ(jobs.size(), 1u);
    Send(LastJob(), 21);
    EXPECT_FALSE(poll->RowAt(0).checked);
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, FailedRowsGoToTheEndAndRunningJobsFollowTheirRows) {
    Load({Serial("COM1"), Serial("COM2"), Serial("COM3"), Serial("COM4")});
    poll->AllButtonClick();
    Tick();
    ASSERT_EQ(jobs.size(), 4u);
    // After COM2 and then COM1 fail, the order is COM3, COM4, COM2, COM1, and the scheduler retags
    // the running jobs to their new rows 0 and 1.
    Fail(*jobs[1]);  // COM2
    Fail(*jobs[0]);  // COM1
    // COM3 and COM4 moved up: their codes still reach them.
    EXPECT_EQ(jobs[2]->ownerTag, 0);
    EXPECT_EQ(jobs[3]->ownerTag, 1);
    jobs[3]->results.DeviceNumber = "44";
    Send(*jobs[3], 6);
    EXPECT_EQ(Row(1).Device.Address, "COM4");
    EXPECT_EQ(Row(1).DeviceNumber, "44");
    Fail(*jobs[2]);  // COM3
    std::vector<std::string> order;
    for (int i = 0; i < poll->RowCount(); ++i) order.push_back(Row(i).Device.Address);
    // COM3 fails next and goes behind the others, so COM4 leads.
    EXPECT_EQ(order, (std::vector<std::string>{"COM4", "COM2", "COM1", "COM3"}));
    Script(*jobs[3], {5, 22, 21});
    poll->CancelWork();
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, AFreedLineIsUsedAgainWhenTheJobEndsWithinTheCap) {
    // With two lines, the first COM1 and COM2 take both; the second COM1 row also needs the key
    // held by the first.
    lines.cap = 2;
    Load({Serial("COM1"), Serial("COM2"), Serial("COM3"), Serial("COM1")});
    poll->AllButtonClick();
    Tick();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(lines.out.size(), 2u);
    // COM2's line goes back; the third row takes it at once, the second COM1 still waits.
    Succeed(*jobs[1]);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[2]->request.Address, "COM3");
    Succeed(*jobs[0]);
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[3]->request.Address, "COM1");
    Succeed(*jobs[2]);
    Succeed(*jobs[3]);
    ExpectCleanEnd();
    // Four grants for four rows: each freed line was used again, and no request was made twice.
    EXPECT_EQ(lines.granted, 4);
}

// The start button runs the start pass of the tick at once, under the tick's rules.
TEST_F(PollSchedulerTest, TheStartButtonStartsTheDueRowsAtOnce) {
    struct Case {
        const char* name;
        EntryList devices;
        int cap;
        std::vector<std::string> uncheck;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"every row due", {Serial("COM1"), Serial("COM2")}, 16, {}, {"COM1", "COM2"}},
        {"the cap holds the rest", {Serial("COM1"), Serial("COM2"), Serial("COM3")}, 2, {}, {"COM1", "COM2"}},
        {"a row outside its hours waits", {Serial("COM1", 12, 20), Serial("COM2")}, 16, {}, {"COM2"}},
        {"an unchecked row stays", {Serial("COM1"), Serial("COM2")}, 16, {"COM1"}, {"COM2"}},
        {"one user per port", {Serial("COM1"), Serial("COM1")}, 16, {}, {"COM1"}},
    };
    for (const Case& c : cases) {
        jobs.clear();
        lines.cap = c.cap;
        Load(c.devices);
        // DisableDevice unchecks the named rows before the click.
        for (int i = 0; i < poll->RowCount(); ++i) {
            for (const std::string& address : c.uncheck) {
                if (Row(i).Device.Address == address) poll->DisableDevice(i);
            }
        }
        poll->AllButtonClick();
        std::vector<std::string> started;
        for (const auto& job : jobs) started.push_back(job->request.Address);
        EXPECT_EQ(started, c.started) << c.name;
        // The next tick starts nothing twice.
        Tick();
        EXPECT_EQ(jobs.size(), c.started.size()) << c.name;
        // Each freed line goes to the next row waiting for it.
        for (size_t i = 0; i < jobs.size(); ++i) Succeed(*jobs[i]);
        poll->CancelWork();
        ExpectCleanEnd();
    }
}

// A pass starts at most its share of attempts and asks for the next pass for the rest; rows
// held back by the port manager's cap ask for nothing.
TEST_F(PollSchedulerTest, APassStartsAtMostItsShareAndAsksForTheNext) {
    // Four lines and two starts per pass: the click and the next pass each start two and ask for
    // another pass, while the third pass meets the full cap and asks for nothing.
    lines.cap = 4;
    Load({Serial("COM1"), Serial("COM2"), Serial("COM3"), Serial("COM4"), Serial("COM5")});
    LimitPassesTo(2);
    poll->AllButtonClick();
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(passesAsked, 1);
    poll->StartDueRows();
    EXPECT_EQ(jobs.size(), 4u);
    EXPECT_EQ(passesAsked, 2);
    poll->StartDueRows();
    EXPECT_EQ(jobs.size(), 4u) << "the cap is full";
    EXPECT_EQ(passesAsked, 2);
    Tick();
    EXPECT_EQ(passesAsked, 2);
    // Succeeding frees a line and COM5 starts; the loop's growing bound succeeds it as well.
    for (size_t i = 0; i < jobs.size(); ++i) Succeed(*jobs[i]);
    EXPECT_EQ(jobs.size(), 5u);
    std::vector<std::string> started;
    for (const auto& job : jobs) started.push_back(job->request.Address);
    EXPECT_EQ(started, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM5"}));
    ExpectCleanEnd();
}

// A job that cannot start ends its attempt inside the pass; the pass it asks for waits until this
// one has ended, so the share still holds.
TEST_F(PollSchedulerTest, AJobThatCannotStartDoesNotWidenThePassShare) {
    Load({Serial("COM1"), Serial("COM2"), Serial("COM3"), Serial("COM4"), Serial("COM5")});
    refuseStartOf = "COM1";
    LimitPassesTo(2);
    poll->AllButtonClick();
    // The refused start still takes one of the two starts of this pass.
    EXPECT_EQ(refusedStarts + static_cast<int>(jobs.size()), 2);
    EXPECT_EQ(passesAsked, 1);
    // The line granted to the refused row is already back; only running jobs hold lines.
    EXPECT_EQ(lines.granted, lines.released + static_cast<int>(jobs.size()));
    poll->CancelWork();
    // After CancelWork no row is retried, so the running jobs only need their end codes.
    for (const auto& job : jobs) Script(*job, {22, 21});
    EXPECT_EQ(poll->AttachedJobs(), 0);
}

// A failed attempt with attempts left puts its row behind the others, and the views are told of
// the move; the last row is behind them already and no move is told.
TEST_F(PollSchedulerTest, AFailedRowMovesBehindTheOthersAndTheLastOneStays) {
    // beforeRowMove gets the index the row leaves; afterRowMove follows each move.
    Load({Serial("COM1"), Serial("COM2")});
    std::vector<int> movesBegun;
    int movesEnded = 0;
    PollScheduler::Hooks hooks;
    hooks.beforeRowMove = [&](int from) { movesBegun.push_back(from); };
    hooks.afterRowMove = [&] { ++movesEnded; };
    poll->SetHooks(hooks);
    poll->AllButtonClick();
    ASSERT_EQ(jobs.size(), 2u);
    // COM2 is already the last row, so its failure moves nothing.
    Fail(*jobs[1]);
    EXPECT_TRUE(movesBegun.empty());
    EXPECT_EQ(movesEnded, 0);
    Fail(*jobs[0]);
    EXPECT_EQ(movesBegun, std::vector<int>{0});
    EXPECT_EQ(movesEnded, 1);
    EXPECT_EQ(Row(0).Device.Address, "COM2");
    EXPECT_EQ(Row(1).Device.Address, "COM1");
    poll->CancelWork();
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, ALineThatReportsAnErrorIsGivenBack) {
    Load({Serial("COM1")});
    // Every line granted now reports an error, which the scheduler reads right after getting it.
    lines.errorOfNextLine = 5;
    poll->AllButtonClick();
    // The line is given back at the click and again at the tick; no attempt is counted and the row
    // keeps no channel.
    EXPECT_EQ(lines.released, 1);
    Tick();
    EXPECT_EQ(lines.released, 2);
    EXPECT_EQ(Row(0).Attempts, 0);
    EXPECT_EQ(Row(0).Channel, nullptr);
    lines.errorOfNextLine = 0;
    // With the error cleared, the next tick gets a good line and starts the job.
    Tick();
    ASSERT_EQ(jobs.size(), 1u);
    Succeed(LastJob());
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, AModemRowWithoutModemIsUncheckedAndTheEmptyPoolToldOncePerRun) {
    Load({Device("MODEM", "5551234", 0, 24, "МТС"), Device("MODEM", "5559876", 0, 24, "МТС"),
          Serial("COM1")});
    EXPECT_TRUE(poll->RowAt(0).checked);
    lines.poolEmpty = true;  // the modem list was saved empty
    // With the pool empty, both modem rows become kRowNoModem and unchecked without a single modem
    // request, while the serial row still runs.
    poll->AllButtonClick();
    EXPECT_EQ(Row(0).State, kRowNoModem);
    EXPECT_EQ(Row(1).State, kRowNoModem);
    EXPECT_FALSE(poll->RowAt(0).checked);
    EXPECT_FALSE(poll->RowAt(1).checked);
    EXPECT_EQ(lines.modemRequests, 0);
    // The notice is taken once; it is not set again within the same run, not even by a later tick.
    EXPECT_TRUE(poll->TakeEmptyPoolNotice());
    EXPECT_FALSE(poll->TakeEmptyPoolNotice());
    Tick();
    EXPECT_FALSE(poll->TakeEmptyPoolNotice());
    // Checking it again is refused while no modem serves it.
    poll->EnableDevice(0);
    EXPECT_FALSE(poll->RowAt(0).checked);
    Succeed(LastJob());
    ExpectCleanEnd();
    // A new run may tell it again.
    lines.poolEmpty = false;
    // The tick after the run plans the row again, so with modems back it may be checked.
    Tick();  // the row is planned again and waits
    poll->EnableDevice(0);
    ASSERT_TRUE(poll->RowAt(0).checked);
    lines.poolEmpty = true;
    poll->AllButtonClick();
    EXPECT_TRUE(poll->TakeEmptyPoolNotice());
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, AModemRowWaitsForTheHoursItsModemsServe) {
    lines.modemHours = HourWindows(20, 23);
    // The device allows 18–22 and the modems 20–23, so the first attempt waits until twenty.
    Load({Device("MODEM", "5551234", 18, 22, "МТС")}, LocalTimeOf(2026, 3, 2, 10));
    EXPECT_EQ(Row(0).NextTime, LocalTimeOf(2026, 3, 2, 20));
    lines.operators.clear();
    // With no operator served, SpeedUpDevice finds no modem and marks the row.
    poll->SpeedUpDevice(0);
    EXPECT_EQ(Row(0).State, kRowNoModem);
}

TEST_F(PollSchedulerTest, SpeedUpBringsTheNextAttemptIntoTheHoursAtOnce) {
    Load({Serial("COM1", 9, 17)}, LocalTimeOf(2026, 3, 2, 12));
    // A due time inside the hours is brought back to the present, twelve o'clock.
    Row(0).NextTime = LocalTimeOf(2026, 3, 2, 15);
    poll->SpeedUpDevice(0);
    EXPECT_EQ(Row(0).NextTime, LocalTimeOf(2026, 3, 2, 12));
    now = LocalTimeOf(2026, 3, 2, 18);
    // The tick lets the scheduler take the new time, eighteen, which is past the end hour 17, so
    // speeding up gives nine next morning.
    poll->AllDeviceTimerTimer();
    poll->SpeedUpDevice(0);
    EXPECT_EQ(Row(0).NextTime, LocalTimeOf(2026, 3, 3, 9));
}

TEST_F(PollSchedulerTest, CheckingAnIdleRowDuringARunStartsItAfresh) {
    Load({Serial("COM1"), Serial("COM2")});
    poll->DisableDevice(1);
    EXPECT_TRUE(poll->StartButtonEnabled());
    poll->AllButtonClick();
    // The start button stays disabled while a run goes on.
    EXPECT_FALSE(poll->StartButtonEnabled());
    Tick();
    ASSERT_EQ(jobs.size(), 1u);
    Row(1).Log = {"old"};
    Row(1).Attempts = 3;
    // An idle row checked during a run loses its old log and attempt count; a row whose attempt is
    // running keeps them.
    poll->EnableDevice(1);
    EXPECT_TRUE(Row(1).Log.empty());
    EXPECT_EQ(Row(1).Attempts, 0);
    // Checking a row whose attempt runs leaves its attempt alone.
    poll->EnableDevice(0);
    EXPECT_EQ(Row(0).Attempts, 1);
    Tick();
    ASSERT_EQ(jobs.size(), 2u);
    Succeed(*jobs[0]);
    Succeed(*jobs[1]);
    ExpectCleanEnd();
}

TEST_F(PollSchedulerTest, GroupsAreMatchedExactly) {
    Load({Device("DIRECT", "COM1", 0, 24, "Не важно", "Север"),
          Device("DIRECT", "COM2", 0, 24, "Не важно", "север"),
          Device("DIRECT", "COM3", 0, 24, "Не важно", "Юг")});
    poll->SetAll(false);
    // Group names must match exactly, including case, so only "Север" is checked and "север" is
    // not.
    poll->SetGroup("Север", true);
    EXPECT_TRUE(poll->RowAt(0).checked);
    EXPECT_FALSE(poll->RowAt(1).checked);
    EXPECT_FALSE(poll->RowAt(2).checked);
    poll->SetAll(true);
    poll->SetGroup("Юг", false);
    EXPECT_EQ(poll->CheckedCount(), 2);
}

TEST_F(PollSchedulerTest, CodesForRowsWithoutAJobAreIgnored) {
    Load({Serial("COM1")});
    // Tag 0 names a row without a job, and tags 5 and -1 name no row; each code is dropped and the
    // row stays untouched.
    poll->ReaderProgress(0, 104);
    poll->ReaderProgress(5, 21);
    poll->ReaderProgress(-1, 6);
    EXPECT_EQ(Row(0).State, kRowWaiting);
    EXPECT_TRUE(Row(0).Log.empty());
}

TEST_F(PollSchedulerTest, ProgressFillsTheResultsAndTheLog) {
    Load({Serial("COM1")});
    // Cleared, so the job's request asks for a full read.
    poll->ReadNewOnly = false;
    poll->AllButtonClick();
    Tick();
    JobRecord& job = LastJob();
    EXPECT_TRUE(job.request.ReadAll);
    EXPECT_EQ(job.request.Address, "COM1");
    job.results = {"12", "01.03.26", "02.03.26", "02.03.26 01:00", "02.03.26 09:00", "02.03.26 09:15"};
    // Codes 18, 19 and 20 fill result fields but add no log line; only the header and codes 1, 3
    // and 6 are logged.
    Script(job, {1, 3, 6, 18, 19, 20});
    EXPECT_EQ(Row(0).DeviceNumber, "12");
    EXPECT_EQ(Row(0).DayEndText, "02.03.26");
    EXPECT_EQ(Row(0).HourBeginText, "02.03.26 01:00");
    EXPECT_EQ(Row(0).JurnalDateText, "02.03.26 09:15");
    EXPECT_EQ(Row(0).Log, (std::vector<std::string>{"===== Попытка связи 1 =====",
                                                     "Устанавливаем канал связи",
                                                     "Устанавливаем связь с прибором",
                                                     "Номер прибора получен"}));
    Script(job, {5, 22, 21});
    EXPECT_EQ(Row(0).Log.back(), "==== Попытка завершена ====");
    ExpectCleanEnd();
}

// A gateway field the job would take for another gateway, or an empty address (both only in a
// hand-edited file), fails the row's attempt with the fault in its log, without asking for a
// line; the row's run ends there, so the run ends too. A good field reaches the job as its number.
TEST_F(PollSchedulerTest, AnEntryThatNamesNoDeviceFailsItsAttemptWithTheFaultLogged) {
    struct Case {
        std::string address, gateway;
        const char* fault;  // nullptr: the row is called with `number`
        int number;
    };
    // A gateway must read as a number from 0 to 255 with nothing else in it; an empty field gives
    // 0 and "007" gives 7.
    const Case cases[] = {
        {"COM1", "-1", "Ошибка в списке приборов: номер шлюза \"-1\" должен быть от 0 до 255", 0},
        {"COM1", "99999999999999999999",
         "Ошибка в списке приборов: номер шлюза \"99999999999999999999\" должен быть от 0 до 255", 0},
        {"COM1", "abc", "Ошибка в списке приборов: номер шлюза \"abc\" должен быть от 0 до 255", 0},
        {"COM1", "256", "Ошибка в списке приборов: номер шлюза \"256\" должен быть от 0 до 255", 0},
        {"", "0", "Ошибка в списке приборов: не задан телефон, адрес или порт прибора", 0},
        {"COM1", "", nullptr, 0},
        {"COM1", "007", nullptr, 7},
        {"COM1", "255", nullptr, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " gateway " + c.gateway);
        jobs.clear();
        FieldList device = Serial(c.address);
        device[3] = c.gateway;
        Load({device, Serial("COM2")});
        const int grantedBefore = lines.granted;
        poll->AllButtonClick();
        if (c.fault == nullptr) {
            ASSERT_EQ(jobs.size(), 2u);
            EXPECT_EQ(jobs[0]->request.GateNumber, c.number);
            EXPECT_EQ(GateColumnText(Row(0)), std::to_string(c.number));
            for (const auto& job : jobs) Succeed(*job);
            ExpectCleanEnd();
            continue;
        }
        ASSERT_EQ(jobs.size(), 1u) << "only the good row is called";
        // Only COM2's line is granted; the bad row never asks for one.
        EXPECT_EQ(lines.granted - grantedBefore, 1);
        // The bad row may have moved, so it is found by address.
        const int row = Row(0).Device.Address == "COM2" ? 1 : 0;
        EXPECT_EQ(Row(row).State, kRowFailed);
        EXPECT_EQ(Row(row).Attempts, 1);
        EXPECT_FALSE(poll->RowAt(row).checked);
        EXPECT_EQ(Row(row).Log, (std::vector<std::string>{"===== Попытка связи 1 =====", c.fault,
                                                          "==== Попытка завершена ===="}));
        // The list shows the field as stored, not a number it was never meant to be.
        EXPECT_EQ(GateColumnText(Row(row)), c.gateway);
        Succeed(LastJob());
        ExpectCleanEnd();
    }
}

// Only the failed, interrupted and no-modem states are red. A pause under a minute shows seconds,
// and a past time shows 0. Whole minutes round down (five minutes forty shows five). Later the
// same day shows the clock time, and another day shows day and month.
TEST(PollTexts, StatesAndPauses) {
    struct StateCase {
        int state;
        const char* list;
        const char* detail;
        bool red;
    };
    const StateCase states[] = {
        {kRowWaiting, "Ждет", "Ожидает начало соединения", false},
        {kRowDone, "Завершено", "ОК. Соединение завершено", false},
        {kRowFailed, "Ошибка связи", "Ошибка. Соединение завершено", true},
        {kRowInterrupted, "Прервано", "Соединение прервано", true},
        {kRowNoModem, "Нет модема", "Нет модема с нужным оператором и интервалом", true},
        {kRowConnecting, "Соединяется", "Устанавливает соединение", false},
        {kRowTransferring, "Передача данных", "Передача данных", false},
        {kRowFinishing, "Завершается", "Соединение завершается", false},
    };
    for (const StateCase& c : states) {
        EXPECT_EQ(RowStateListText(c.state), c.list);
        EXPECT_EQ(RowStateDetailText(c.state), c.detail);
        EXPECT_EQ(RowStateIsRed(c.state), c.red);
    }
    const LocalTime tick = LocalTimeOf(2026, 3, 2, 10);
    struct PauseCase {
        LocalTime next;
        const char* text;
    };
    const PauseCase pauses[] = {
        {tick + 30s, "30 сек."},
        {tick - 5s, "0 сек."},
        {tick + 59s, "59 сек."},
        {tick + 60s, "> 1 мин."},
        {tick + 5min + 40s, "> 5 мин."},
        {LocalTimeOf(2026, 3, 2, 14, 30), "До 14:30"},
        {LocalTimeOf(2026, 3, 3, 8), "03-03 08:00"},
    };
    for (const PauseCase& c : pauses) EXPECT_EQ(PauseText(c.next, tick), c.text);
    EXPECT_EQ(PollWindowCaption(false), "Опрос приборов по списку. Состояние: СТОП");
    EXPECT_EQ(PollWindowCaption(true), "Опрос приборов по списку. Состояние: РАБОТАЕТ");
    EXPECT_EQ(PollExitCaption(true), "СТОП");
    EXPECT_EQ(AttemptCounterText(3, 10), "3/10");
}

}  // namespace
