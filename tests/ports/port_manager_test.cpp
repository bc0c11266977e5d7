#include "ports/port_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "ports/tsocket.h"
#include "storage/global_settings.h"
#include "support/loopback_peer.h"
#include "support/pty_pair.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

class PortManagerTest : public testing::Test {
protected:
    void TearDown() override { GlobalMaxConnections = savedLimit_; }

    TPortManager manager;

private:
    int savedLimit_ = GlobalMaxConnections.load();
};

TEST_F(PortManagerTest, SerialAndTcpLinesShareTheLimit) {
    GlobalMaxConnections = 2;
    Port* serial = manager.GetSerialPort("COM1", 19200, false);
    Port* socket = manager.GetSocket("127.0.0.1:5000");
    ASSERT_NE(serial, nullptr);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(manager.GetSocket("127.0.0.2"), nullptr);
    EXPECT_EQ(manager.GetSerialPort("COM2", 9600, true), nullptr);

    manager.ReleasePort(serial);
    Port* next = manager.GetSocket("127.0.0.2");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->state.load(), kPortClosed);
    EXPECT_EQ(next->GetError(), 0);
}

TEST_F(PortManagerTest, OneUserPerKeyWithoutRegardToCase) {
    Port* com = manager.GetSerialPort("COM7", 19200, false);
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(manager.GetSerialPort("COM7", 19200, false), nullptr);
    EXPECT_EQ(manager.GetSerialPort("com7", 9600, false), nullptr);

    // The key is the connect string as given, not the endpoint it names.
    EXPECT_NE(manager.GetSocket("127.0.0.1"), nullptr);
    EXPECT_NE(manager.GetSocket("127.0.0.1:10001"), nullptr);
    EXPECT_EQ(manager.GetSocket("127.0.0.1"), nullptr);
    // A serial port and an address with the same text are different keys.
    EXPECT_NE(manager.GetSocket("COM7"), nullptr);

    manager.ReleasePort(com);
    EXPECT_NE(manager.GetSerialPort("com7", 19200, false), nullptr);
}

TEST_F(PortManagerTest, ReleaseLeavesLinesItDoesNotHoldAlone) {
    manager.ReleasePort(nullptr);
    // A line the manager never handed out is not its to destroy: the test still owns it.
    TSocket foreign;
    manager.ReleasePort(&foreign);
    EXPECT_EQ(foreign.state.load(), kPortClosed);

    // A line that CloseAll already destroyed is not destroyed a second time.
    GlobalMaxConnections = 1;
    Port* line = manager.GetSocket("127.0.0.1:5000");
    ASSERT_NE(line, nullptr);
    manager.CloseAll();
    manager.ReleasePort(line);
    EXPECT_NE(manager.GetSocket("127.0.0.1:5000"), nullptr);  // count and key are free again
}

TEST_F(PortManagerTest, StopAllEndsAReadBlockedOnAnotherThreadThenCloseAllFreesEverything) {
    GlobalMaxConnections = 2;
    LoopbackListener listener;
    Port* line = manager.GetSocket(listener.ConnectString());
    ASSERT_NE(line, nullptr);
    ASSERT_NE(manager.GetSerialPort("COM3", 19200, false), nullptr);
    ASSERT_TRUE(line->Open(listener.ConnectString()));
    LoopbackPeer peer = listener.Accept(2s);

    auto reading = std::async(std::launch::async, [line] {
        uint8_t buffer[8];
        unsigned got = 0;
        line->Read(buffer, sizeof buffer, got);  // the long time-out: only a stop ends it early
        return got;
    });
    ASSERT_EQ(reading.wait_for(300ms), std::future_status::timeout);
    manager.StopAll();
    ASSERT_EQ(reading.wait_for(1s), std::future_status::ready);
    EXPECT_EQ(reading.get(), 0u);

    // As at shutdown: once the reader is out of the line, every line goes.
    manager.CloseAll();
    EXPECT_TRUE(peer.Receive(1, 2s).empty());  // the socket was closed
    EXPECT_NE(manager.GetSocket(listener.ConnectString()), nullptr);
    EXPECT_NE(manager.GetSerialPort("COM3", 19200, false), nullptr);
}

// The port is free again only once CloseAll has closed its line: a thread that takes it at
// the first moment it can gets a line that opens, not one that finds the device still held.
TEST_F(PortManagerTest, APortThatCloseAllClosesIsHandedOutAgainOnlyOnceItsLineIsGone) {
    RecordingUiBridge ui;
    PtyPair pty;
    Port* line = manager.GetSerialPort(pty.SlavePath(), 19200, false);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Open(pty.SlavePath()));

    std::atomic<bool> closing{false};
    std::thread closer([&] {
        closing = true;
        manager.CloseAll();
    });
    while (!closing) std::this_thread::yield();
    Port* again = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (again == nullptr && std::chrono::steady_clock::now() < deadline)
        again = manager.GetSerialPort(pty.SlavePath(), 19200, false);
    const bool opened = again != nullptr && again->Open(pty.SlavePath());
    closer.join();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(opened) << "error " << again->GetError();
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PortManagerTest, ThreadsTakingAndGivingBackNeverExceedTheLimit) {
    constexpr int kLimit = 3;
    constexpr int kThreads = 6;
    GlobalMaxConnections = kLimit;
    std::atomic<int> holding{0};
    std::atomic<int> mostHeld{0};
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Two threads share each address, so the one-user rule is exercised as well.
                Port* line = manager.GetSocket("127.0.0.1:" + std::to_string(1000 + t / 2));
                if (line == nullptr) continue;
                ++taken;
                const int now = ++holding;
                int most = mostHeld.load();
                while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
                }
                line->IncIdle();
                --holding;
                manager.ReleasePort(line);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(taken.load(), 0);
    EXPECT_LE(mostHeld.load(), kLimit);
    // Everything came back: the whole limit can be taken at once again.
    for (int i = 0; i < kLimit; ++i) EXPECT_NE(manager.GetSocket("127.0.0.9:" + std::to_string(i)), nullptr);
}

TEST_F(PortManagerTest, AModemRequestWithAnEmptyPoolTellsTheUserAndIsRefused) {
    RecordingUiBridge bridge;
    EXPECT_EQ(manager.GetModem("84951234567", "Не важно"), nullptr);
    EXPECT_EQ(manager.GetModem("84951234567", "МТС"), nullptr);
    const auto messages = bridge.Messages();
    ASSERT_EQ(messages.size(), 2u);  // every request is told again
    for (const auto& message : messages) {
        EXPECT_EQ(message.text,
                  "Ни один модем не определен в списке модемов. См. Установки->Модемы->Список модемов");
        EXPECT_EQ(message.caption, "Ошибка в настройках");
        EXPECT_EQ(message.icon, platform::MessageIcon::None);
        EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
    }
}

}  // namespace
