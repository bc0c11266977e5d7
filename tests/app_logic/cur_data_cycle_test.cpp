// The polling cycle of the current-values window, driven by scripts of ticks, poll events, tab
// changes and close requests against a recording port manager and poll starter: every line
// taken, given back, stopped and resumed and every poll started or told to terminate is logged
// and compared whole, with what the window shows at the end.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/logic/cur_data_cycle.h"
#include "storage/global_settings.h"

namespace {

// A line that moves no bytes and only logs Stop and Resume under its number, so the log shows
// which line the cycle paused or restarted.
class FakeLine final : public Port {
public:
    FakeLine(int id, std::vector<std::string>& log) : id_(id), log_(log) {}
    bool Open(const std::string&) override { return true; }
    void Read(uint8_t*, unsigned, unsigned& got) override { got = 0; }
    void Write(const uint8_t*, unsigned, unsigned& put) override { put = 0; }
    void Stop() override { log_.push_back("stop #" + std::to_string(id_)); }
    void Resume() override { log_.push_back("resume #" + std::to_string(id_)); }
    int Id() const { return id_; }

private:
    int id_;
    // The log is held by reference and must outlive the line. All fakes here write to the same
    // vector, so their entries interleave in call order.
    std::vector<std::string>& log_;
};

// The port manager's stand-in: grants numbered lines unless told to refuse, or grants them
// with an error.
class FakeLines final : public CurDataLines {
public:
    explicit FakeLines(std::vector<std::string>& log) : log_(log) {}
    // The request names the port, the speed and " rts" when hardware flow is asked for. With the
    // globals the script sets, it reads "serial COM1 19200 rts".
    Port* GetSerialPort(const std::string& name, int baud, bool hwFlow) override {
        return Grant("serial " + name + " " + std::to_string(baud) + (hwFlow ? " rts" : ""));
    }
    Port* GetSocket(const std::string& address) override { return Grant("socket " + address); }
    // As the port manager: with no modem in the pool it refuses, and in the program it says so
    // itself, from inside the request.
    Port* GetModem(const std::string& phone, const std::string& op) override {
        // An empty pool refuses before Grant, so no line number is used up and the log gives the
        // reason instead of "refused".
        if (poolEmpty) {
            log_.push_back("modem " + phone + " refused: the pool is empty");
            return nullptr;
        }
        return Grant("modem " + phone + " " + op);
    }
    // Giving a line back only logs it. The FakeLine stays owned by lines_, so the pointer stays
    // usable for later log entries.
    void ReleasePort(Port* line) override { log_.push_back("release #" + std::to_string(Id(line))); }
    bool ModemPoolIsEmpty() override { return poolEmpty; }
    // A null line logs as #0. The cast relies on every line reaching here being a FakeLine, either
    // one from Grant or the caller's.
    static int Id(Port* line) { return line ? static_cast<FakeLine*>(line)->Id() : 0; }

    // While set, every request through Grant is refused and returns null.
    bool refuse = false;
    // Copied into lastError of every line granted afterwards; the "error" step sets it to 5.
    int error = 0;
    // Makes GetModem refuse and ModemPoolIsEmpty report true. The "empty" and "filled" steps
    // toggle it.
    bool poolEmpty = false;

private:
    Port* Grant(const std::string& request) {
        if (refuse) {
            log_.push_back(request + " refused");
            return nullptr;
        }
        // Lines are numbered from 1 in grant order and never reused, so a line taken after a
        // release logs as #2.
        lines_.push_back(std::make_unique<FakeLine>(static_cast<int>(lines_.size()) + 1, log_));
        lines_.back()->lastError = error;
        log_.push_back(request + " -> #" + std::to_string(lines_.size()));
        return lines_.back().get();
    }
    std::vector<std::string>& log_;
    // Owns every granted line for the life of the fake, whether or not it was given back.
    std::vector<std::unique_ptr<FakeLine>> lines_;
};

class FakePolls final : public CurDataPolls {
public:
    explicit FakePolls(std::vector<std::string>& log) : log_(log) {}
    // "wait " appears when the request asks the poll to wait for the line. The line is logged by
    // its number and the gateway as a number.
    void StartPoll(const CurDataPollRequest& request) override {
        log_.push_back(std::string("poll ") + (request.waitForPort ? "wait " : "") + request.number + " #" +
                       std::to_string(FakeLines::Id(request.channel)) + " gate " + std::to_string(request.gateNumber));
    }
    // A terminate request only logs: no poll event follows from it, so the scripts send any ending
    // events themselves.
    void TerminatePoll() override { log_.push_back("terminate"); }

private:
    std::vector<std::string>& log_;
};

// The fields by position, as the captions and logs show: kind, address, comment, gateway, and the
// operator sixth. kCom1Gate7 differs from kCom1 in the gateway only, and kTcp's gateway "x" is
// logged as gate 0.
const CurDataEntry kCom1 = {"DIRECT", "COM1", "", "0", "1", "", "0", "24"};
const CurDataEntry kCom1Gate7 = {"DIRECT", "COM1", "", "7", "1", "", "0", "24"};
const CurDataEntry kCom2 = {"DIRECT", "COM2", "Котельная", "", "1", "", "0", "24"};
const CurDataEntry kModem = {"MODEM", "5551234", "", "0", "1", "МТС", "0", "24"};
const CurDataEntry kTcp = {"TCP_IP", "5551234", "", "x", "1", "", "0", "24"};

// One scenario: the devices added as tabs, whether the cycle gets the caller's line #99, the steps
// run in order, and the state expected after the last step or after the window closed.
struct Script {
    const char* name;
    std::vector<CurDataEntry> devices;
    bool callerLine;
    // Steps: "start", "tick" or "tick*N", "event N", "select N", "exit", "close", "refuse",
    // "grant", "error", "finish", "empty" (the modem pool), "filled". The window's telling of
    // the empty pool after a step is logged as "say: no modem in the pool".
    std::vector<std::string> steps;
    // The whole expected log, including the test's own notes such as "tab change refused" and
    // "exit stops".
    std::vector<std::string> log;
    std::string message;
    // Ticks left in the running poll or pause. A poll starts with 10, or 300 for a modem tab and
    // for any poll after one; a pause starts with 30.
    int ticksLeft;
    bool pollRunning;
    // Expected timer interval in milliseconds: 500 before the first poll and right after a tab
    // change, 1000 once polling has begun.
    int interval;
};

// Lets gtest print a parameter by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const Script& script) { return out << script.name; }

class CurDataCycleScripts : public ::testing::TestWithParam<Script> {};

// The lines before the ticks that reach a poll: start, the 500 ms tick that takes the line.
const std::vector<std::string> kFirstPoll = {"start", "tick"};

// Joins the step groups, in order, into one flat list.
std::vector<std::string> Steps(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

TEST_P(CurDataCycleScripts, RunsAsScripted) {
    const Script& script = GetParam();
    // Serial requests read these globals, so they are fixed here to make every serial log line
    // predictable.
    RS232_Speed = 19200;
    RTS_CTS_Active = true;
    std::vector<std::string> log;
    FakeLines lines(log);
    FakePolls polls(log);
    FakeLine caller(99, log);
    // With callerLine set, the cycle starts out holding line #99. It did not take this line from
    // FakeLines and, as the scripts show, never gives it back.
    CurDataCycle cycle(script.callerLine ? &caller : nullptr, lines, polls);
    for (const CurDataEntry& device : script.devices) cycle.AddDevice(device);
    for (const std::string& step : script.steps) {
        std::istringstream words(step);
        std::string verb;
        int number = 0;
        // A step without a number leaves number at 0.
        words >> verb >> number;
        if (verb == "start") cycle.Start();
        else if (verb == "tick") cycle.Tick();
        else if (verb.rfind("tick*", 0) == 0)
            for (int i = std::stoi(verb.substr(5)); i > 0; --i) cycle.Tick();
        else if (verb == "event") cycle.OnPollEvent(number);
        else if (verb == "select") {
            // A tab change is tried only when the cycle allows it; otherwise the refusal is logged
            // in its place.
            if (cycle.CanChangeTab()) cycle.SelectDevice(number);
            else log.push_back("tab change refused");
        } else if (verb == "exit") log.push_back(cycle.Exit() ? "exit closes" : "exit stops");
        else if (verb == "close") log.push_back(cycle.RequestClose() ? "close now" : "close later");
        else if (verb == "refuse") lines.refuse = true;
        else if (verb == "grant") lines.refuse = false;
        else if (verb == "error") lines.error = 5;
        else if (verb == "finish") cycle.Finish();
        else if (verb == "empty") lines.poolEmpty = true;
        else if (verb == "filled") lines.poolEmpty = false;
        else FAIL() << "unknown step " << step;
        // The notice is taken after every step, so it appears in the log right after the step that
        // raised it.
        if (cycle.TakeEmptyPoolNotice()) log.push_back("say: no modem in the pool");
        // Once the screen asks to close, the remaining steps are not run and "closed" ends the
        // log.
        if (cycle.Screen().closeNow) {
            log.push_back("closed");
            break;
        }
    }
    EXPECT_EQ(log, script.log);
    EXPECT_EQ(cycle.Screen().message, script.message);
    EXPECT_EQ(cycle.TicksLeft(), script.ticksLeft);
    EXPECT_EQ(cycle.PollRunning(), script.pollRunning);
    EXPECT_EQ(cycle.Screen().timerInterval, script.interval);
}

// Timings the scripts pin down: the first tick takes the line and starts a poll with 10 ticks.
// After "event 5" a 30-tick pause starts, and its 30th tick starts the next poll on the kept line
// without waiting for it. A poll past its ticks is resumed and told to terminate on every further
// tick. A tab change leaves one 500 ms tick before the next poll. A line granted with an error
// starts its poll one tick later, so ticksLeft is still 10.
const Script kScripts[] = {
    {"NoDeviceNeverPolls", {}, false, {"start", "tick*3"}, {}, "Инициализация", 0, false, 500},
    {"FirstTickOpensTheSerialPortAndPolls",
     {kCom1},
     false,
     kFirstPoll,
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"SuccessPausesThirtyTicksAndPollsAgainWithoutWaitingForTheLine",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 1", "event 3", "event 4", "event 5", "tick*29"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0"},
     "Пауза. Ждите...",
     1,
     false,
     1000},
    {"AfterThePauseTheNextPollReusesTheLine",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "tick*30"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "poll COM1 #1 gate 0"},
     "Пауза. Ждите...",
     10,
     true,
     1000},
    {"AFailedPollGivesBackTheLineAndTakesANewOne",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 104", "event 5", "tick*30"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "release #1",
      "serial COM1 19200 rts -> #2", "resume #2", "poll wait COM1 #2 gate 0"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"AFailedLineWhileWaitedForEndsThePollAtOnce",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 100", "tick*2"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "release #1"},
     "Ошибка связи. Ждите...",
     28,
     false,
     1000},
    {"TheCallersLineIsKeptAfterAnErrorAndWaitedForAgain",
     {kModem},
     true,
     Steps({kFirstPoll, {"event 103", "event 5", "tick*30", "finish"}}),
     {"resume #99", "poll wait 5551234 #99 gate 0", "resume #99", "poll wait 5551234 #99 gate 0"},
     "Читаем данные. Ждите...",
     300,
     true,
     1000},
    {"APollPastItsTenTicksIsAbandonedTickAfterTick",
     {kCom1},
     false,
     Steps({kFirstPoll, {"tick*12"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "resume #1", "terminate", "resume #1",
      "terminate", "resume #1", "terminate"},
     "Читаем данные. Ждите...",
     0,
     true,
     1000},
    {"OnceAModemWasPolledEveryPollMayTake300Ticks",
     {kModem, kTcp},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "tick*28", "select 1", "tick", "tick*299", "tick"}}),
     {"modem 5551234 МТС -> #1", "resume #1", "poll wait 5551234 #1 gate 0", "release #1",
      "socket 5551234 -> #2", "resume #2", "poll wait 5551234 #2 gate 0", "resume #2", "terminate"},
     "Читаем данные. Ждите...",
     0,
     true,
     1000},
    {"NoLineGrantedMeansAskingAgainNextTick",
     {kTcp},
     false,
     Steps({{"refuse"}, kFirstPoll, {"tick", "grant", "tick"}}),
     {"socket 5551234 refused", "socket 5551234 refused", "socket 5551234 -> #1", "resume #1",
      "poll wait 5551234 #1 gate 0"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"ALineGrantedWithAnErrorIsUsedOnTheNextTick",
     {kCom1},
     false,
     Steps({{"error"}, kFirstPoll, {"tick"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"SwitchingToAnotherPortGivesBackTheLine",
     {kCom1, kCom2},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "tick*5", "select 1", "tick"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "release #1",
      "serial COM2 19200 rts -> #2", "resume #2", "poll wait COM2 #2 gate 0"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"SwitchingTheGatewayKeepsTheLineButChecksItAgain",
     {kCom1, kCom1Gate7},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "tick*5", "select 1", "tick"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "resume #1",
      "poll wait COM1 #1 gate 7"},
     "Читаем данные. Ждите...",
     10,
     true,
     1000},
    {"SwitchingToTheSameLineAndGatewayReusesItAsItIs",
     {kCom1, kCom1},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "tick*5", "select 1", "tick"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "poll COM1 #1 gate 0"},
     "Пауза. Ждите...",
     10,
     true,
     1000},
    {"ModemAndTcpWithTheSameAddressAreDifferentConnections",
     {kModem, kTcp},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "select 1"}}),
     {"modem 5551234 МТС -> #1", "resume #1", "poll wait 5551234 #1 gate 0", "release #1"},
     "Пауза. Ждите...",
     1,
     false,
     500},
    {"TabChangesAreRefusedDuringAPollAndInTheLastTickOfThePause",
     {kCom1, kCom2},
     false,
     Steps({kFirstPoll, {"select 1", "event 4", "event 5", "tick*29", "select 1"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "tab change refused",
      "tab change refused"},
     "Пауза. Ждите...",
     1,
     false,
     1000},
    {"ExitDuringAPollStopsItOnlyAndExitAfterItCloses",
     {kCom1},
     false,
     Steps({kFirstPoll, {"exit", "event 104", "event 5", "exit"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "stop #1", "terminate",
      "exit stops", "release #1", "exit closes"},
     "Ошибка связи. Ждите...",
     30,
     false,
     1000},
    {"CloseDuringAPollWaitsForTheThreadsLastEvent",
     {kCom1},
     false,
     Steps({kFirstPoll, {"close", "event 4", "tick", "event 5"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "stop #1", "terminate",
      "close later", "closed"},
     "Пауза. Ждите...",
     29,
     false,
     1000},
    {"CloseBetweenTheValuesAndTheLastEventWaitsForTheLastEvent",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 4", "close", "event 5", "finish"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "close later", "closed"},
     "Пауза. Ждите...",
     30,
     false,
     1000},
    {"CloseAfterTheThreadEndedClosesAtOnceAndGivesBackTheOwnLine",
     {kCom1},
     false,
     Steps({kFirstPoll, {"event 4", "event 5", "close", "finish"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "close now", "release #1"},
     "Пауза. Ждите...",
     30,
     false,
     1000},
    {"TheCallersLineIsNeverGivenBack",
     {kModem},
     true,
     Steps({kFirstPoll, {"event 100", "close", "finish"}}),
     {"resume #99", "poll wait 5551234 #99 gate 0", "close now"},
     "Ошибка связи. Ждите...",
     30,
     false,
     1000},
    // With no modem in the pool the device cannot be reached: said once, the tab tells it
    // through a pause after which the pool is looked at again, silently.
    {"AnEmptyPoolIsSaidOnceAndPausesThePoll",
     {kModem},
     false,
     Steps({{"empty"}, kFirstPoll, {"tick*30", "tick*3"}}),
     {"say: no modem in the pool"},
     "Нет модема: список модемов пуст",
     27,
     false,
     1000},
    {"AModemListFilledMeanwhileIsUsedAfterThePause",
     {kModem},
     false,
     Steps({{"empty"}, kFirstPoll, {"filled", "tick*29", "tick"}}),
     {"say: no modem in the pool", "modem 5551234 МТС -> #1", "resume #1", "poll wait 5551234 #1 gate 0"},
     "Читаем данные. Ждите...",
     300,
     true,
     1000},
    {"ExitWithAnEmptyPoolClosesAtOnce",
     {kModem},
     false,
     Steps({{"empty"}, kFirstPoll, {"tick", "exit"}}),
     {"say: no modem in the pool", "exit closes"},
     "Нет модема: список модемов пуст",
     29,
     false,
     1000},
    {"AnotherModemTabIsNotSaidAgainAndOtherTabsPollAsEver",
     {kCom1, kModem, kCom2},
     false,
     Steps({{"empty"}, kFirstPoll, {"event 4", "event 5", "tick*5", "select 1", "tick", "tick*5", "select 2", "tick",
                                    "event 4", "event 5", "tick*5", "select 1", "tick"}}),
     {"serial COM1 19200 rts -> #1", "resume #1", "poll wait COM1 #1 gate 0", "release #1",
      "say: no modem in the pool", "serial COM2 19200 rts -> #2", "resume #2", "poll wait COM2 #2 gate 0",
      "release #2"},
     "Нет модема: список модемов пуст",
     30,
     false,
     1000},
};

// The test name is the script's name, so each scenario reports on its own.
INSTANTIATE_TEST_SUITE_P(Scripts, CurDataCycleScripts, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// The caption is the comment when there is one, else the address followed by ":" and the gateway.
// A gateway of "0" or an empty one adds nothing, and a non-numeric "x" is kept as written.
TEST(CurDataCycle, TabCaptionIsTheCommentElseTheAddressWithItsGateway) {
    EXPECT_EQ(CurDataCycle::TabCaption(kCom2), "Котельная");
    EXPECT_EQ(CurDataCycle::TabCaption(kCom1Gate7), "COM1:7");
    EXPECT_EQ(CurDataCycle::TabCaption(kCom1), "COM1");
    EXPECT_EQ(CurDataCycle::TabCaption(kTcp), "5551234:x");
    EXPECT_EQ(CurDataCycle::TabCaption({"DIRECT", "COM3", "", ""}), "COM3");
}

// Saving stays off from the poll's start until kPollOver arrives, not merely until
// kPollValuesRead.
TEST(CurDataCycle, SaveIsOffWhileAPollThreadLives) {
    std::vector<std::string> log;
    FakeLines lines(log);
    FakePolls polls(log);
    CurDataCycle cycle(nullptr, lines, polls);
    cycle.AddDevice(kCom1);
    cycle.Start();
    EXPECT_TRUE(cycle.Screen().writeEnabled);
    cycle.Tick();
    EXPECT_FALSE(cycle.Screen().writeEnabled);
    cycle.OnPollEvent(kPollValuesRead);
    EXPECT_FALSE(cycle.Screen().writeEnabled) << "the thread has not sent its last event yet";
    cycle.OnPollEvent(kPollOver);
    EXPECT_TRUE(cycle.Screen().writeEnabled);
}

TEST(CurDataCycle, ValuesAreCopiedWithTheirEventAndShownUntilAFailure) {
    std::vector<std::string> log;
    FakeLines lines(log);
    FakePolls polls(log);
    CurDataCycle cycle(nullptr, lines, polls);
    cycle.AddDevice(kCom1);
    cycle.Start();
    cycle.Tick();
    CurDataRecords read;
    read.current.DeviceNumber = "A17";
    read.totals.OperatingHours = 12.5f;
    // The records are copied at the event, so the thread changing its own struct afterwards does
    // not reach what the window shows.
    cycle.OnPollEvent(kPollValuesRead, &read);
    read.current.DeviceNumber = "changed by the thread";
    EXPECT_EQ(cycle.Records().current.DeviceNumber, "A17");
    EXPECT_EQ(cycle.Records().totals.OperatingHours, 12.5f);
    EXPECT_TRUE(cycle.Screen().valuesShown);
    EXPECT_EQ(cycle.Screen().valuesRead, 1u);
    cycle.OnPollEvent(kPollOver);
    cycle.Tick();
    EXPECT_TRUE(cycle.Screen().valuesShown);
    // One tick into the 30-tick pause leaves 29 to show.
    EXPECT_EQ(cycle.Screen().ticksShown, 29);
    // 29 more ticks end the pause and start the next poll, and a failed read in that poll hides
    // the values.
    for (int tick = 0; tick < 29; ++tick) cycle.Tick();
    cycle.OnPollEvent(kPollReadFailed);
    EXPECT_FALSE(cycle.Screen().valuesShown);
}

// A poll whose thread cannot start reports its start and its failed line at once, inside the
// start call, as the window does; the cycle must then know that no poll runs, or "Отмена"
// would only stop a poll that does not exist and a close would wait for it for ever.
class PollsThatCannotStart final : public CurDataPolls {
public:
    // Both events arrive inside StartPoll, before it returns to the cycle.
    void StartPoll(const CurDataPollRequest&) override {
        cycle->OnPollEvent(kPollStarted);
        cycle->OnPollEvent(kPollLineFailed);
    }
    void TerminatePoll() override { ++terminations; }

    // Set after the cycle is built, since the cycle needs this object when it is constructed.
    CurDataCycle* cycle = nullptr;
    int terminations = 0;
};

TEST(CurDataCycle, APollThreadThatCannotStartEndsThePollAsItsEventsSay) {
    std::vector<std::string> log;
    FakeLines lines(log);
    PollsThatCannotStart polls;
    CurDataCycle cycle(nullptr, lines, polls);
    polls.cycle = &cycle;
    cycle.AddDevice(kCom1);
    cycle.Start();
    cycle.Tick();
    EXPECT_FALSE(cycle.PollRunning());
    EXPECT_FALSE(cycle.ThreadAlive());
    EXPECT_TRUE(cycle.Screen().writeEnabled);
    EXPECT_EQ(cycle.Screen().message, "Ошибка связи. Ждите...");
    // The failed line starts the full pause straight away.
    EXPECT_EQ(cycle.TicksLeft(), kCurDataPauseTicks);
    cycle.Tick();
    EXPECT_EQ(polls.terminations, 0) << "nothing to abandon";
    EXPECT_TRUE(cycle.Exit()) << "no poll runs, so the window closes";
    EXPECT_TRUE(cycle.RequestClose());
}

}  // namespace
