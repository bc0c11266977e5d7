/*
 * Tests a simulated Hayes modem that the program reaches over loopback TCP or a pseudo-terminal,
 * with one dial number leading to a loopback listener standing for the far end. ModemSide
 * registers the number, starts the modem and connects the program end, and Call dials and accepts
 * the far end's connection. The cases cover command answers with and without echo, chosen result
 * lines after a dial delay, data carried both ways in a call, the "+++" escape that needs silence
 * around it, and NO CARRIER when the far end hangs up, in one piece or in two.
 */
#include "sim/hayes_modem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "program_end.h"
#include "support/loopback_peer.h"
#include "support/text_bytes.h"

using namespace std::chrono_literals;

namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

constexpr char kNumber[] = "777";

// A modem on a pseudo-terminal or loopback port whose one number reaches a loopback listener.
struct ModemSide {
    // The number is added before the modem starts; the program end is opened only when the modem
    // did start.
    explicit ModemSide(sim::HayesOptions options, Transport transport = Transport::Tcp) : modem(std::move(options)) {
        modem.AddNumber(kNumber, farEnd.Port());
        const bool started = transport == Transport::Tcp ? modem.StartTcp() : modem.StartPty();
        EXPECT_TRUE(started) << modem.Error();
        if (started)
            program = transport == Transport::Tcp ? ProgramEnd::ConnectTcp(modem.TcpPort())
                                                  : ProgramEnd::OpenPty(modem.SlavePath());
    }
    // The 600 ms wait after sending is three times the 200 ms guard time, so sending "+++" this
    // way also gives the escape its silence after.
    std::string Say(const std::string& text) {
        program->Send(Bytes(text));
        return Text(program->Drain(600ms));
    }
    // Dials the number and takes the far end's call.
    LoopbackPeer Call() {
        // The far end's connection is accepted only after the modem has reported CONNECT 9600.
        EXPECT_EQ(Say(std::string("ATDT") + kNumber + "\r"), "\r\nCONNECT 9600\r\n");
        return farEnd.Accept(2s);
    }

    // Members are destroyed in reverse order: the program end first, then the modem, then the far
    // end's listener.
    LoopbackListener farEnd;
    sim::HayesModem modem;
    std::unique_ptr<ProgramEnd> program;
};

// Every test uses a 200 ms guard time for the escape.
sim::HayesOptions Options(bool echo, sim::InitAnswer init = sim::InitAnswer::Ok) {
    sim::HayesOptions options;
    options.echo = echo;
    options.initAnswer = init;
    options.guardTime = 200ms;
    return options;
}

// With echo, "AT\r\n" comes back as the echoed "AT\r", the OK result and the echoed "\n". The init
// answer governs ATZ and AT&F, a plain "at" gets OK even when the init answer is Silent, and a
// number with no device behind it gets NO ANSWER.
TEST(HayesModem, AnswersCommandsWithOrWithoutEcho) {
    const struct {
        bool echo;
        sim::InitAnswer init;
        std::string said, answer;
    } cases[] = {
        {true, sim::InitAnswer::Ok, "AT\r\n", "AT\r\r\nOK\r\n\n"},
        {false, sim::InitAnswer::Ok, "ATZ\r", "\r\nOK\r\n"},
        {false, sim::InitAnswer::Error, "AT&F\r", "\r\nERROR\r\n"},
        {false, sim::InitAnswer::Silent, "AT&F\r", ""},
        {false, sim::InitAnswer::LineEnd, "AT&F\r", "\r\n"},
        {false, sim::InitAnswer::Silent, "at\r", "\r\nOK\r\n"},  // the wake-up is always answered
        {false, sim::InitAnswer::Ok, "XYZ\r", "\r\nERROR\r\n"},
        {false, sim::InitAnswer::Ok, "ATD999\r", "\r\nNO ANSWER\r\n"},  // a number without a device
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        ModemSide side(Options(c.echo, c.init));
        EXPECT_EQ(side.Say(c.said), c.answer);
    }
}

TEST(HayesModem, SendsTheChosenLinesAndResultAfterTheDelay) {
    sim::HayesOptions options = Options(false);
    options.dialResult = sim::DialResult::Busy;
    options.dialDelay = 200ms;
    options.linesBeforeResult = {"RING"};
    ModemSide side(options, Transport::Pty);
    side.program->Send(Bytes(std::string("ATDP") + kNumber + "\r"));
    // Sixteen bytes are the two eight-byte results "\r\nRING\r\n" and "\r\nBUSY\r\n"; after BUSY
    // the modem is not in a call.
    EXPECT_EQ(Text(side.program->Receive(16, 3s)), "\r\nRING\r\n\r\nBUSY\r\n");
    EXPECT_FALSE(side.modem.InCall());
}

TEST(HayesModem, CarriesTheCallBothWaysAndEscapesOnlyWithItsGuardTimes) {
    ModemSide side(Options(false));
    LoopbackPeer farEnd = side.Call();
    ASSERT_TRUE(farEnd.IsOpen());
    EXPECT_TRUE(side.modem.InCall());

    // "+++" right after data is data.
    side.program->Send(Bytes("data+++"));
    EXPECT_EQ(Text(farEnd.Receive(7, 2s)), "data+++");
    farEnd.Send(Bytes("answer NO CARRIER inside"));
    EXPECT_EQ(Text(side.program->Drain(400ms)), "answer NO CARRIER inside");
    EXPECT_EQ(side.modem.Escapes(), 0);

    // After a guard time of silence, and followed by one, it is the escape.
    EXPECT_EQ(side.Say("+++"), "\r\nOK\r\n");
    EXPECT_EQ(side.modem.Escapes(), 1);
    EXPECT_EQ(side.Say("ATH0\r"), "\r\nOK\r\n");
    EXPECT_TRUE(side.modem.WaitIdle(1s));
    // The far end got the escape's "+" bytes, as from a real modem, and then the hang-up.
    EXPECT_EQ(Text(farEnd.Receive(4, 2s)), "+++");
}

TEST(HayesModem, TellsOfAFarEndThatHangsUpAtALineStart) {
    ModemSide side(Options(false));
    LoopbackPeer farEnd = side.Call();
    ASSERT_TRUE(farEnd.IsOpen());
    farEnd.Close();
    // Fourteen bytes: "\r\nNO CARRIER\r\n" alone.
    EXPECT_EQ(Text(side.program->Receive(14, 2s)), "\r\nNO CARRIER\r\n");
    EXPECT_TRUE(side.modem.WaitIdle(1s));

    LoopbackPeer second = side.Call();
    ASSERT_TRUE(second.IsOpen());
    side.modem.SendFromFarEnd(Bytes("xy"));
    side.modem.RemoteHangUp();
    // Data from the far end comes before the hang-up message, and the message still opens with
    // "\r\n" after "xy"; 16 bytes in all.
    EXPECT_EQ(Text(side.program->Receive(16, 2s)), "xy\r\nNO CARRIER\r\n");
}

TEST(HayesModem, MaySayItsNoCarrierInTwoPieces) {
    sim::HayesOptions options = Options(false);
    options.messagePause = 300ms;
    ModemSide side(options, Transport::Pty);
    LoopbackPeer farEnd = side.Call();
    ASSERT_TRUE(farEnd.IsOpen());
    const auto hungUp = std::chrono::steady_clock::now();
    farEnd.Close();
    // With a 300 ms message pause the first seven bytes come, nothing follows within 100 ms, and
    // the rest arrives no sooner than 300 ms after the hang-up.
    EXPECT_EQ(Text(side.program->Receive(7, 2s)), "\r\nNO CA");
    EXPECT_EQ(Text(side.program->Receive(1, 100ms)), "");
    EXPECT_EQ(Text(side.program->Receive(7, 2s)), "RRIER\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - hungUp, 300ms);
    EXPECT_TRUE(side.modem.WaitIdle(1s));
}

}  // namespace
