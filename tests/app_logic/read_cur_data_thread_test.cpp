// The current-values poll thread against the simulated meter over loopback TCP and a
// pseudo-terminal: the events it sends, in order, for a good reading, a gateway, a silent
// meter, a line that cannot be opened and a terminate request, and the records that come
// with the values.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/logic/cur_data_cycle.h"
#include "app/logic/read_cur_data_thread.h"
#include "platform/worker_register.h"
#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "sim/simulator.h"
#include "support/current_values_meter.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_line.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

// What the thread reported, collected on the "user-interface thread" of the recording bridge.
class EventLog {
public:
    // The callback may run on another thread, so it appends under the lock. Records are kept only
    // from the values-read event, and the optional hook runs while the lock is held, before
    // waiters are woken.
    CurDataEventHandler Handler() {
        return [this](int code, const CurDataRecords& records) {
            std::lock_guard<std::mutex> guard(lock_);
            codes_.push_back(code);
            if (code == kPollValuesRead) records_ = records;
            if (onEvent_) onEvent_(code);
            changed_.notify_all();
        };
    }
    // Waits for the thread's last event and for the thread to be gone.
    std::vector<int> WaitForEnd() {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_for(guard, 20s, [this] {
            return !codes_.empty() && (codes_.back() == kPollOver || codes_.back() == kPollLineFailed);
        });
        guard.unlock();
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(10s));
        guard.lock();
        return codes_;
    }
    CurDataRecords Records() {
        std::lock_guard<std::mutex> guard(lock_);
        return records_;
    }
    void OnEvent(std::function<void(int)> action) { onEvent_ = std::move(action); }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int> codes_;
    CurDataRecords records_;
    std::function<void(int)> onEvent_;
};

// Gives the simulator's loopback TCP address in the host:port form that a TSocket opens.
std::string Address(const sim::Simulator& device) { return "127.0.0.1:" + std::to_string(device.TcpPort()); }

class ReadCurDataThreadTest : public ::testing::Test {
protected:
    RecordingUiBridge bridge;
    EventLog events;
};

TEST_F(ReadCurDataThreadTest, OpensAClosedLineReadsAndHandsOverTheRecords) {
    // The same meter is read over a pseudo-terminal through an RS232 line and over TCP through a
    // TSocket, and both must give the same events and records.
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        EventLog log;
        sim::Simulator device(CurrentValuesMeter("A-17"), Patience());
        ASSERT_TRUE(serial ? device.StartPty() : device.StartTcp()) << device.Error();
        std::unique_ptr<Port> line = serial ? std::unique_ptr<Port>(std::make_unique<RS232>(19200, false))
                                            : std::make_unique<TSocket>();
        // true has the thread open the line at the given text, either the pseudo-terminal path or
        // the TCP address. The thread object is not kept; its end is seen through the events and
        // the worker register.
        new ReadCurDataThread(true, serial ? device.SlavePath() : Address(device), line.get(), 0, log.Handler());
        EXPECT_EQ(log.WaitForEnd(), (std::vector<int>{1, 3, 4, 5}));
        // A successful poll leaves the line connected for the caller.
        EXPECT_EQ(line->state.load(), kPortConnected);
        const CurDataRecords records = log.Records();
        EXPECT_EQ(records.current.DeviceNumber, "A-17");
        EXPECT_EQ(records.current.Values[0][kCurTemperature], 70.5f);
        EXPECT_EQ(records.current.Year, 2026);
        EXPECT_EQ(records.totals.OperatingHours, 90.0f);
    }
}

TEST_F(ReadCurDataThreadTest, AConnectedLineIsUsedAsItIs) {
    sim::Simulator device(CurrentValuesMeter("7"), Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open(Address(device)));
    // false makes the thread use the line that is already open, so the address text is never
    // opened.
    new ReadCurDataThread(false, "not opened again", &line, 0, events.Handler());
    EXPECT_EQ(events.WaitForEnd(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(ReadCurDataThreadTest, SelectsTheDeviceBehindAGateway) {
    sim::Simulator device({CurrentValuesMeter("behind 5", 5)}, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    new ReadCurDataThread(true, Address(device), &line, 5, events.Handler());
    // Gateway number 5 adds event 2 before the read, and the records come from the meter behind
    // that gateway.
    EXPECT_EQ(events.WaitForEnd(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(events.Records().current.DeviceNumber, "behind 5");
}

TEST_F(ReadCurDataThreadTest, FailuresEndWithTheirCode) {
    struct Case {
        const char* name;
        int gateNumber;
        sim::Fault fault;
        std::vector<int> codes;
    };
    // Each failure replaces the final read code 4 with its own code (104, 103 or 102), and the
    // poll still ends with 5. Only the silent meter, at gateway 0, has no gateway step.
    const Case cases[] = {
        {"a silent meter", 0, sim::Fault::NoAnswer(), {1, 3, 104, 5}},
        {"a gateway that echoes", 5, sim::Fault::GatewayEcho(), {1, 2, 103, 5}},
        {"a gateway number no request can carry", 261, sim::Fault::None(), {1, 2, 102, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log;
        // The meter sits behind gateway 5 only in the echo case, and the short patience keeps each
        // failing case quick.
        sim::Simulator device({CurrentValuesMeter("9", c.gateNumber == 5 ? 5 : 0)}, Patience(200ms));
        ASSERT_TRUE(device.StartTcp()) << device.Error();
        device.Faults().Push(c.fault, 20);
        // A silent meter costs a second per attempt, not the long wait of a real line.
        ShortWaitTcpLine line;
        new ReadCurDataThread(true, Address(device), &line, c.gateNumber, log.Handler());
        EXPECT_EQ(log.WaitForEnd(), c.codes);
    }
}

TEST_F(ReadCurDataThreadTest, ALineThatCannotBeOpenedEndsWith100Only) {
    std::string address;
    {
        // The simulator is destroyed at the end of this block, so its port is closed by the time
        // the thread connects. The events then stop at 100 without the closing 5.
        sim::Simulator device(CurrentValuesMeter("1"), Patience());
        ASSERT_TRUE(device.StartTcp()) << device.Error();
        address = Address(device);
    }  // nobody listens there any more
    TSocket line;
    new ReadCurDataThread(true, address, &line, 0, events.Handler());
    EXPECT_EQ(events.WaitForEnd(), (std::vector<int>{1, 100}));
}

TEST_F(ReadCurDataThreadTest, ATerminateBeforeTheReadEndsWith104) {
    sim::Simulator device({CurrentValuesMeter("5", 5)}, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    // Told while it selects the gateway, during the gateway's pause.
    ReadCurDataThread* thread = nullptr;
    // The hook waits on this mutex, which stays held until thread is assigned, so Terminate is
    // never reached through a null pointer.
    std::mutex started;
    started.lock();
    events.OnEvent([&](int code) {
        if (code == kPollSelectingGateway) {
            std::lock_guard<std::mutex> guard(started);
            thread->Terminate();
        }
    });
    thread = new ReadCurDataThread(true, Address(device), &line, 5, events.Handler());
    started.unlock();
    EXPECT_EQ(events.WaitForEnd(), (std::vector<int>{1, 2, 104, 5}));
    EXPECT_TRUE(device.Log().Received().size() > 0) << "the gateway was asked before the thread gave up";
}

}  // namespace
