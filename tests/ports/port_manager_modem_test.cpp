// The port manager's modem lines on a pool loaded from a settings file as a Windows machine
// writes it, against simulated Hayes modems: the choice of the pool modem, the one-user rules,
// the limit on lines, the error counts of failed initialisations.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/local_clock.h"
#include "ports/port_manager.h"
#include "storage/comma_text.h"
#include "storage/global_settings.h"
#include "storage/hour_windows.h"
#include "storage/options_file.h"
#include "support/loopback_peer.h"
#include "support/modem_call.h"
#include "support/recording_ui_bridge.h"
#include "support/temp_folder.h"
#include "support/windows_ini.h"

using namespace std::chrono_literals;

namespace {

constexpr char kNumber[] = "5551234";

using Operators = std::vector<std::string>;

// A modem entry of "ModemList" behind a loopback converter, serving the operators: its fields
// in comma text, the operators a comma text inside it, as the list window saves them.
std::string TcpModemLine(int index, uint16_t port, const Operators& operators) {
    const std::string fields = storage::FieldsToCommaText(
        {"TCP_IP", "127.0.0.1:" + std::to_string(port), "modem", "0", "1", storage::FieldsToCommaText(operators), "0",
         "24", kTestModemInit, "19200", "TN"});
    return "I" + std::to_string(index) + "=" + fields + "\n";
}

class PortManagerModemTest : public testing::Test {
protected:
    ~PortManagerModemTest() override {
        Options.reset();
        GlobalMaxConnections = savedLimit_;
    }

    // Loads the pool from a settings file with these modems, in this order.
    void WritePool(const std::vector<const sim::HayesModem*>& modems, const std::vector<Operators>& operators) {
        std::string ini = "[ModemList]\nItemsNumber=" + std::to_string(modems.size()) + "\n";
        for (size_t i = 0; i < modems.size(); ++i) ini += TcpModemLine(int(i) + 1, modems[i]->TcpPort(), operators[i]);
        WriteWindowsIni(folder.Path() / "Lorvenix.INI", ini);
        Options = std::make_unique<TOptions>();
        Options->OpenIniFile((folder.Path() / "Lorvenix.INI").string());
        manager.ReloadModems();
    }

    static sim::HayesModem* Started(std::unique_ptr<sim::HayesModem>& modem, sim::HayesOptions options = {}) {
        modem = std::make_unique<sim::HayesModem>(options);
        return modem->StartTcp() ? modem.get() : nullptr;
    }

    bool Serviceable(const std::string& op) {
        int nextHour = 0;
        return manager.FindModemHour(op, 12, HourWindows(0, 24), nextHour);
    }

    TempFolder folder;
    LoopbackListener farEnd;
    TPortManager manager;

private:
    int savedLimit_ = GlobalMaxConnections.load();
};

TEST_F(PortManagerModemTest, TakesAModemOfTheOperatorAndDialsThroughIt) {
    std::unique_ptr<sim::HayesModem> other, mts;
    ASSERT_TRUE(Started(other) && Started(mts));
    mts->AddNumber(kNumber, farEnd.Port());
    WritePool({other.get(), mts.get()}, {{"Билайн"}, {"МТС", "Мегафон"}});

    Port* line = manager.GetModem(kNumber, "мтс");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->state.load(), kPortClosed);
    ASSERT_TRUE(line->Open(kNumber));
    EXPECT_EQ(AwaitDialEnd(*line), kPortConnected);
    EXPECT_TRUE(mts->InCall());
    EXPECT_TRUE(other->Commands().empty());

    // The modem is busy while the line is out, and the number has one caller.
    EXPECT_EQ(manager.GetModem("5550000", "МТС"), nullptr);
    manager.ReleasePort(line);
    EXPECT_TRUE(mts->WaitIdle(2s));
    Port* again = manager.GetModem(kNumber, "Мегафон");
    EXPECT_NE(again, nullptr);
    manager.ReleasePort(again);
}

TEST_F(PortManagerModemTest, OneCallerPerNumberEvenWithAnotherModemFree) {
    std::unique_ptr<sim::HayesModem> first, second;
    ASSERT_TRUE(Started(first) && Started(second));
    WritePool({first.get(), second.get()}, {{"Не важно"}, {"Не важно"}});
    Port* line = manager.GetModem(kNumber, "МТС");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(manager.GetModem(kNumber, "МТС"), nullptr);
    // The second pool modem is still free for another number.
    EXPECT_NE(manager.GetModem("5550000", "МТС"), nullptr);
    manager.CloseAll();
}

TEST_F(PortManagerModemTest, AModemLineCountsItsOwnLineAgainstTheLimit) {
    std::unique_ptr<sim::HayesModem> modem;
    ASSERT_TRUE(Started(modem));
    WritePool({modem.get()}, {{"Не важно"}});
    GlobalMaxConnections = 2;

    Port* serial = manager.GetSerialPort("COM1", 19200, false);
    ASSERT_NE(serial, nullptr);
    ASSERT_NE(manager.GetSerialPort("COM2", 19200, false), nullptr);
    // No line left for the modem: refused, and the pool modem stays free.
    EXPECT_EQ(manager.GetModem(kNumber, "МТС"), nullptr);
    manager.ReleasePort(serial);

    Port* line = manager.GetModem(kNumber, "МТС");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(manager.GetSerialPort("COM3", 19200, false), nullptr);
    // Giving the modem line back frees exactly its own line, and both keys.
    manager.ReleasePort(line);
    EXPECT_NE(manager.GetSerialPort("COM3", 19200, false), nullptr);
    EXPECT_EQ(manager.GetSerialPort("COM4", 19200, false), nullptr);
    manager.CloseAll();
    EXPECT_NE(manager.GetModem(kNumber, "МТС"), nullptr);
    manager.CloseAll();
}

TEST_F(PortManagerModemTest, FiveFailedInitialisationsTakeAModemOutOfServiceUntilAReload) {
    sim::HayesOptions refusing;
    refusing.initAnswer = sim::InitAnswer::Error;
    std::unique_ptr<sim::HayesModem> modem;
    ASSERT_TRUE(Started(modem, refusing));
    WritePool({modem.get()}, {{"Не важно"}});

    for (int attempt = 0; attempt < TModemList::kMaxErrors; ++attempt) {
        EXPECT_TRUE(Serviceable("МТС"));
        Port* line = manager.GetModem(kNumber, "МТС");
        ASSERT_NE(line, nullptr) << "attempt " << attempt;
        ASSERT_TRUE(line->Open(kNumber));
        EXPECT_EQ(AwaitDialEnd(*line), kPortNoInitAnswer);
        manager.ReleasePort(line);
    }
    EXPECT_FALSE(Serviceable("МТС"));
    EXPECT_EQ(manager.GetModem(kNumber, "МТС"), nullptr);
    manager.ReloadModems();
    EXPECT_TRUE(Serviceable("МТС"));
}

TEST_F(PortManagerModemTest, ADialThatStartsClearsTheErrorCountWhateverItsResult) {
    sim::HayesOptions busy;
    busy.dialResult = sim::DialResult::Busy;
    std::unique_ptr<sim::HayesModem> modem;
    ASSERT_TRUE(Started(modem, busy));
    modem->AddNumber(kNumber, farEnd.Port());
    WritePool({modem.get()}, {{"Не важно"}});
    const std::string address = "127.0.0.1:" + std::to_string(modem->TcpPort());

    for (int i = 0; i < TModemList::kMaxErrors - 1; ++i) manager.AddModemError(address);
    Port* line = manager.GetModem(kNumber, "МТС");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Open(kNumber));
    EXPECT_EQ(AwaitDialEnd(*line), kPortBusy);
    manager.ReleasePort(line);
    // Cleared: four more failures still leave it in service, the fifth takes it out.
    for (int i = 0; i < TModemList::kMaxErrors - 1; ++i) manager.AddModemError(address);
    EXPECT_TRUE(Serviceable("МТС"));
    manager.AddModemError(address);
    EXPECT_FALSE(Serviceable("МТС"));
}

TEST_F(PortManagerModemTest, AModemLineGivenBackWhileDiallingEndsItsDialFirst) {
    sim::HayesOptions slow;
    slow.dialDelay = 60s;
    std::unique_ptr<sim::HayesModem> modem;
    ASSERT_TRUE(Started(modem, slow));
    modem->AddNumber(kNumber, farEnd.Port());
    WritePool({modem.get()}, {{"Не важно"}});
    Port* line = manager.GetModem(kNumber, "МТС");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->Open(kNumber));
    ASSERT_TRUE(AwaitState(*line, kPortDialling, 10s));
    // Meanwhile other threads use the manager: its lock is not held while the line goes.
    auto other = std::async(std::launch::async, [&] {
        Port* serial = manager.GetSerialPort("COM9", 19200, false);
        manager.ReleasePort(serial);
        return serial != nullptr;
    });
    manager.ReleasePort(line);
    EXPECT_TRUE(other.get());
    EXPECT_NE(manager.GetModem(kNumber, "МТС"), nullptr);
    manager.CloseAll();
}

}  // namespace
