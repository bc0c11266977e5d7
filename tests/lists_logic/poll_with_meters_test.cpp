// The poll by list with real read jobs and the real port manager against simulated meters on
// loopback TCP: the jobs report through a user-interface thread played by the test, which also
// runs the tick.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "lists/logic/poll_live_services.h"
#include "lists/logic/poll_scheduler.h"
#include "platform/ui_bridge.h"
#include "platform/worker_register.h"
#include "ports/port_manager.h"
#include "sim/config_memories.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "support/current_values_meter.h"
#include "support/simulator_patience.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Runs each call from a worker on the test's thread, in order, while the worker waits.
class QueuedUiBridge final : public platform::UiBridge {
public:
    QueuedUiBridge() { platform::SetUiBridge(this); }
    ~QueuedUiBridge() override { platform::SetUiBridge(nullptr); }

    platform::MessageResult ShowMessage(const platform::MessageBoxRequest& request) override {
        return request.defaultButton;
    }
    void RunOnUiThread(const std::function<void()>& function) override {
        if (IsUiThread()) {
            function();
            return;
        }
        std::unique_lock<std::mutex> guard(lock_);
        const unsigned long ticket = ++queued_;
        calls_.push_back(function);
        changed_.notify_all();
        changed_.wait(guard, [&] { return done_ >= ticket; });
    }
    bool IsUiThread() override { return std::this_thread::get_id() == uiThread_; }

    // Runs the calls that come within the time.
    void Pump(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        std::unique_lock<std::mutex> guard(lock_);
        while (changed_.wait_until(guard, end, [&] { return !calls_.empty(); })) {
            const std::function<void()> call = std::move(calls_.front());
            calls_.pop_front();
            guard.unlock();
            call();
            guard.lock();
            ++done_;
            changed_.notify_all();
        }
    }

private:
    const std::thread::id uiThread_ = std::this_thread::get_id();
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> calls_;
    unsigned long queued_ = 0;
    unsigned long done_ = 0;
};

FieldList TcpDevice(const std::string& address) {
    return {"TCP_IP", address, "", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"};
}

// A meter with its configuration and current values, so that a whole reading of it succeeds.
sim::DeviceDescription Meter(const std::string& number) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::JW, number);
    EXPECT_TRUE(sim::SetConfigMemories(meter, sim::Series::JW, sim::JgConfig{}));
    meter.memory.merge(CurrentValuesMeter(number).memory);
    return meter;
}

std::string AddressOf(const sim::Simulator& device) {
    return "127.0.0.1:" + std::to_string(device.TcpPort());
}

TEST(PollWithMeters, GoodMetersAreReadAndBadOnesFailWithEveryLineGivenBack) {
    QueuedUiBridge bridge;
    TempFolder folder;
    TPortManager manager;
    GlobalPortManager = &manager;

    sim::Simulator first(Meter("101"), Patience(200ms));
    sim::Simulator second(Meter("102"), Patience(200ms));
    sim::Simulator corrupt(Meter("103"), Patience(200ms));
    corrupt.Faults().Push(sim::Fault::WrongAck(0x55), 1000);
    ASSERT_TRUE(first.StartTcp() && second.StartTcp() && corrupt.StartTcp());
    // Nobody listens there once the simulator is gone.
    std::string refused;
    {
        sim::Simulator gone(sim::CatalogMeter(sim::Series::JW, "104"));
        ASSERT_TRUE(gone.StartTcp());
        refused = AddressOf(gone);
    }

    PollServices services = LivePollServices(manager, folder.Path());
    services.settings = [] { return PollSettings{1, false, 19200, false}; };
    {
        PollScheduler poll(std::move(services));
        poll.LoadDevices({TcpDevice(AddressOf(first)), TcpDevice(refused),
                          TcpDevice(AddressOf(corrupt)), TcpDevice(AddressOf(second))});
        poll.AllButtonClick();
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (poll.Running && std::chrono::steady_clock::now() < limit) {
            poll.AllDeviceTimerTimer();
            bridge.Pump(50ms);
        }
        EXPECT_FALSE(poll.Running);
        EXPECT_EQ(poll.AttachedJobs(), 0);
        std::map<std::string, const TDeviceDataItem*> rows;
        for (int i = 0; i < poll.RowCount(); ++i) rows[poll.RowAt(i).item->Device.Address] = poll.RowAt(i).item.get();
        for (const auto* device : {&first, &second}) {
            const TDeviceDataItem& row = *rows.at(AddressOf(*device));
            EXPECT_EQ(row.State, kRowDone) << row.Device.Address;
            EXPECT_EQ(row.Log.back(), "==== Попытка завершена ====");
        }
        EXPECT_EQ(rows.at(AddressOf(first))->DeviceNumber, "101");
        EXPECT_EQ(rows.at(AddressOf(second))->DeviceNumber, "102");
        EXPECT_EQ(rows.at(refused)->State, kRowFailed);
        EXPECT_EQ(rows.at(refused)->Attempts, 1);
        EXPECT_EQ(rows.at(AddressOf(corrupt))->State, kRowFailed);
        EXPECT_EQ(poll.CheckedCount(), 0);
    }
    EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(10s));
    // Every line is back: each address can be taken again.
    for (const std::string& address : {AddressOf(first), refused, AddressOf(corrupt), AddressOf(second)}) {
        Port* line = manager.GetSocket(address);
        EXPECT_NE(line, nullptr) << address;
        manager.ReleasePort(line);
    }
    GlobalPortManager = nullptr;
}

}  // namespace
