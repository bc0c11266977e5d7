// The reading window over a modem: the simulated Hayes modem of the pool, dialled from the
// window, answering each dial result; the state texts, the exit code, a reading on the
// connected line, "Прервать" during a reading, and hanging up.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/cur_data.h"
#include "full_meter.h"
#include "hang_watchdog.h"
#include "read_window_fixture.h"
#include "sim/hayes_modem.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "storage/comma_text.h"
#include "support/modem_call.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

constexpr char kPhone[] = "5551234";

struct DialCase {
    const char* name;
    sim::DialResult result;
    std::string label;
    int exitCode;
};

class ModemWindow : public ReadWindowFixture {
protected:
    static sim::HayesOptions Options(sim::DialResult result) {
        sim::HayesOptions options;
        options.dialResult = result;
        return options;
    }
    explicit ModemWindow(sim::DialResult result = sim::DialResult::Connect, std::chrono::milliseconds turnaround = {})
        : device_(FullMeter(), Patience(500ms, {.baud = 0, .turnaround = turnaround})),
          modem_(Options(result)) {
        started_ = device_.StartTcp() && (modem_.AddNumber(kPhone, device_.TcpPort()), modem_.StartTcp());
    }

    // One modem of the pool behind a loopback converter, for any operator, all day.
    std::string SettingsIni() const override {
        const std::string fields = storage::FieldsToCommaText(
            {"TCP_IP", "127.0.0.1:" + std::to_string(modem_.TcpPort()), "modem", "0", "1", "", "0", "24",
             kTestModemInit, "19200", "TN"});
        return "[ModemList]\nItemsNumber=1\nI1=" + fields + "\n";
    }

    TRead* Dial() {
        EXPECT_TRUE(started_) << device_.Error() << modem_.Error();
        TRead* window = Open(1);
        window->DialNumber->setCurrentText(kPhone);
        window->DialButton->click();
        return window;
    }
    static std::string Label(TRead* window) { return window->ConnectStatusLabel->text().toStdString(); }
    static bool Connected(TRead* window) {
        return WaitUntil([&] { return Label(window) == "Соединение установлено"; }, 40s);
    }

    sim::Simulator device_;
    sim::HayesModem modem_;
    bool started_ = false;
};

class ModemDialResults : public ModemWindow, public testing::WithParamInterface<DialCase> {
protected:
    ModemDialResults() : ModemWindow(GetParam().result) {}
};

TEST_P(ModemDialResults, EachResultShowsItsTextSetsItsExitCodeAndResetsTheDial) {
    TRead* window = Dial();
    EXPECT_EQ(window->DialButton->text().toStdString(), "Прервать");
    EXPECT_FALSE(window->TypeSelectGroup->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !window->DialActive; }, 40s)) << Label(window);
    EXPECT_EQ(Label(window), GetParam().label);
    EXPECT_EQ(ProgramExitCode, GetParam().exitCode);
    EXPECT_EQ(window->DialButton->text().toStdString(), "Соединить");
    EXPECT_EQ(window->Channel, nullptr);
    EXPECT_FALSE(window->ReadAllButton->isEnabled() || window->ReadButton->isEnabled());
    EXPECT_TRUE(window->TypeSelectGroup->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Results, ModemDialResults,
    testing::Values(DialCase{"Busy", sim::DialResult::Busy, "Занято", 1},
                    DialCase{"NoAnswer", sim::DialResult::NoAnswer, "Нет ответа", 2},
                    DialCase{"NoCarrier", sim::DialResult::NoCarrier, "Нет ответа", 2},
                    DialCase{"Error", sim::DialResult::Error, "Модем сообщил об ошибке", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemWindow, AConnectedLineReadsAndStaysForTheNextReadingUntilHungUp) {
    TRead* window = Dial();
    ASSERT_TRUE(Connected(window)) << Label(window);
    ASSERT_TRUE(window->ReadAllButton->isEnabled());
    window->ReadAllButton->click();
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
    EXPECT_TRUE(MemoHas(window, "Передача данных завершена без ошибок")) << Memo(window);
    EXPECT_EQ(window->DeviceName->text().toStdString(), kNumber);
    EXPECT_EQ(window->Result(), kResultOk);
    EXPECT_NE(window->Channel, nullptr) << "the line stays connected";
    EXPECT_TRUE(window->ReadButton->isEnabled());
    EXPECT_EQ(ProgramExitCode, 0);

    window->DialButton->click();  // "Прервать"
    ASSERT_TRUE(WaitUntil([&] { return !window->DialActive; }, 30s)) << Label(window);
    EXPECT_EQ(Label(window), "Соединение разорвано");
    EXPECT_EQ(window->Channel, nullptr);
    EXPECT_FALSE(window->ReadAllButton->isEnabled());
}

class SlowModemWindow : public ModemWindow {
protected:
    SlowModemWindow() : ModemWindow(sim::DialResult::Connect, 200ms) {}
};

TEST_F(SlowModemWindow, BreakingOffDuringAReadingStopsTheJobThenHangsUp) {
    TRead* window = Dial();
    ASSERT_TRUE(Connected(window)) << Label(window);
    window->ReadAllButton->click();
    ASSERT_TRUE(WaitUntil([&] { return MemoHas(window, "Устанавливаем связь с прибором"); }));
    window->DialButton->click();  // "Прервать" while the job runs
    EXPECT_NE(window->Channel, nullptr) << "the line is not hung up under the job";
    ASSERT_TRUE(JobEnded(window)) << Memo(window);
    ASSERT_TRUE(WaitUntil([&] { return !window->DialActive; }, 30s)) << Label(window);
    EXPECT_EQ(window->Channel, nullptr);
    EXPECT_EQ(Label(window), "Соединение разорвано");
    EXPECT_NE(window->Result(), kResultOk);
    EXPECT_EQ(window->DialButton->text().toStdString(), "Соединить");
}

// The far end hangs up while the current values of the meter are watched over the call: the
// next exchange meets "NO CARRIER", and then the current-values window goes, the line is given
// back and "Соединить" is offered again, without a loop of the window's own that could outlive
// either window. During a poll the drop is met at once; in the pause between polls nobody reads
// the line, so it is met by the next poll.
struct DropCase {
    const char* name;
    bool duringPoll;
};

class DroppedCall : public ModemWindow, public testing::WithParamInterface<DropCase> {};

TEST_P(DroppedCall, ClosesTheCurrentValuesAndResetsTheDial) {
    HangWatchdog watchdog(150s);
    TRead* window = Dial();
    ASSERT_TRUE(Connected(window)) << Label(window);
    // In a poll: its first answer is slow, so the call drops while the poll waits for it.
    if (GetParam().duringPoll) device_.Faults().Push(sim::Fault::Delay(3s), 1);
    window->ClearButton->click();
    QPointer<TCurData> values = window->CurDataForm.data();
    ASSERT_TRUE(values);
    ASSERT_TRUE(WaitUntil([&] {
        if (!values) return false;
        if (GetParam().duringPoll) return values->Cycle().PollRunning();
        return values->Cycle().Screen().valuesRead > 0 && !values->Cycle().ThreadAlive();
    }));
    modem_.RemoteHangUp();
    ASSERT_TRUE(WaitUntil([&] { return !window->DialActive; }, 60s))
        << Label(window) << ", line state " << (window->Channel ? window->Channel->state.load() : 0);
    EXPECT_TRUE(values.isNull() || values->IsClosed());
    EXPECT_EQ(window->CurDataForm, nullptr);
    EXPECT_EQ(window->Channel, nullptr);
    EXPECT_EQ(Label(window), "Соединение разорвано");
    EXPECT_EQ(window->DialButton->text().toStdString(), "Соединить");
    EXPECT_TRUE(WaitUntil([] { return platform::WorkerRegister::Global().Count() == 0; }, 30s));
}

INSTANTIATE_TEST_SUITE_P(Moments, DroppedCall,
                         testing::Values(DropCase{"DuringAPoll", true}, DropCase{"BetweenPolls", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemWindow, ClosingTheWindowWhileConnectedGivesTheLineBack) {
    TRead* window = Dial();
    ASSERT_TRUE(Connected(window));
    QPointer<TRead> guard(window);
    window->Exit->click();  // connected, no job: the line stops and the window closes
    ASSERT_TRUE(WaitUntil([&] { return guard.isNull() || guard->IsClosed(); }, 30s));
    EXPECT_TRUE(WaitUntil([&] { return platform::WorkerRegister::Global().Count() == 0; }, 30s));
}

}  // namespace
