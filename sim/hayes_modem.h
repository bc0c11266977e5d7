#pragma once
// A simulated dial-up modem that speaks the Hayes command set on a pseudo-terminal (a modem on
// a serial port) or on a loopback TCP port (a modem behind a serial-to-Ethernet converter).
//
// In command mode it takes lines ending in CR, echoes what it receives when echo is on, and
// answers with CR LF, the result, CR LF. A dial ("ATD", "ATDT", "ATDP" and the number) waits,
// sends the chosen lines and then the chosen result; on "CONNECT 9600" it carries the call to
// the device of the dialled number: a simulator (meter or gateway) serving on a loopback port.
// In data mode it passes bytes both ways, and "+++" with a guard time of silence before and
// after brings it back to command mode with the call held, where "ATH0" hangs up. When the far
// end goes away it sends "NO CARRIER" at a line start and returns to command mode.
//
//   sim::Simulator meter(description);
//   meter.StartTcp();
//   sim::HayesModem modem({.echo = true});
//   modem.AddNumber("5551234", meter.TcpPort());
//   modem.StartPty();                 // the program opens modem.SlavePath() as its modem port

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/fd_stream.h"
#include "sim/pty_transport.h"
#include "sim/stop_signal.h"
#include "sim/tcp_transport.h"

namespace sim {

// The answer to every command other than the plain wake-up "AT", a dial and a hang-up;
// LineEnd: CR LF and nothing more, as a modem that falls silent in the middle of its answer.
enum class InitAnswer { Ok, Error, Silent, LineEnd };
enum class DialResult { Connect, Busy, NoCarrier, NoAnswer, NoDialtone, Error, Silent };

struct HayesOptions {
    bool echo = true;
    InitAnswer initAnswer = InitAnswer::Ok;
    DialResult dialResult = DialResult::Connect;
    // Between the dial command and the first line of its result.
    std::chrono::milliseconds dialDelay{0};
    // Lines sent before the result ("RING", "CARRIER 9600", ...), each between CR LF pairs.
    std::vector<std::string> linesBeforeResult;
    // The silence the escape "+++" needs before its first "+" and after its last; the "+"
    // bytes themselves must follow each other within it.
    std::chrono::milliseconds guardTime{1000};
    // Starts in data mode with nobody on the far end, as a modem that an earlier run left online:
    // it answers nothing until it is escaped.
    bool startOnline = false;
    // Between the two halves of the "NO CARRIER" that ends a call: a modem whose message reaches
    // the program in pieces, as through a USB adapter or a converter that holds bytes back.
    std::chrono::milliseconds messagePause{0};
};

class HayesModem {
public:
    explicit HayesModem(HayesOptions options = {});
    ~HayesModem();
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    // The device a number reaches: a simulator listening on 127.0.0.1:port. A number without a
    // device rings out: the dial ends with "NO ANSWER" whatever result was chosen.
    void AddNumber(const std::string& number, uint16_t port);

    // Either, once. False with Error() telling why.
    bool StartPty();
    bool StartTcp(uint16_t port = 0);
    void Stop();

    const std::string& Error() const { return error_; }
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    uint16_t TcpPort() const { return tcp_.Port(); }

    // From any thread, during a call: the far end hangs up, or sends bytes of its own (say a
    // line with "NO CARRIER" inside it, which must not end the call).
    void RemoteHangUp();
    void SendFromFarEnd(const std::vector<uint8_t>& bytes);
    // From any thread: the line to the program fails, as a converter whose connection is reset or
    // a USB adapter pulled out: the connection is reset, the pseudo-terminal's master side closed.
    // The modem serves that line no more.
    void DropLine();

    // What the modem saw, for tests: every command line it took (without its CR), the number of
    // escapes it recognised, whether a call is up.
    std::vector<std::string> Commands() const;
    int Escapes() const;
    bool InCall() const;
    // Waits until a command beginning with the text was taken, or the time is up.
    bool WaitForCommand(const std::string& prefix, std::chrono::milliseconds limit) const;
    // Waits until at least count escapes were recognised, or the time is up.
    bool WaitEscapes(int count, std::chrono::milliseconds limit) const;
    // Waits until no call is up, or the time is up.
    bool WaitIdle(std::chrono::milliseconds limit) const;
    // Waits until the modem has begun to say that a call ended (the first piece of its
    // "NO CARRIER" is on its way to the program), or the time is up.
    bool WaitCallEndTold(std::chrono::milliseconds limit) const;
    // Waits until the line asked to fail by DropLine has failed, or the time is up.
    bool WaitLineDropped(std::chrono::milliseconds limit) const;

private:
    struct Connection;

    bool CanStart();
    void ServePty();
    void ServeTcp();
    // True when the line was dropped on request: the caller then cuts it.
    bool Serve(int fd, bool socket);
    void NoteLineDropped();
    void OnCommandByte(Connection& connection, uint8_t byte);
    void OnDataByte(Connection& connection, uint8_t byte);
    void RunCommand(Connection& connection, const std::string& command);
    void Dial(Connection& connection, const std::string& number);
    void CheckEscape(Connection& connection);
    void EndCall(Connection& connection, bool tellProgram);
    void TellCallEnded(Connection& connection);
    bool TakeRequests(Connection& connection);
    void Answer(Connection& connection, const std::string& text);
    void Record(const std::string& command);

    HayesOptions options_;
    std::string error_;
    bool started_ = false;
    std::map<std::string, uint16_t> numbers_;
    StopSignal stop_;
    PtyTransport pty_;
    TcpTransport tcp_;
    std::thread thread_;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;
    int escapes_ = 0;
    bool inCall_ = false;
    bool hangUpAsked_ = false;
    bool dropAsked_ = false;
    bool lineDropped_ = false;
    int callEndsTold_ = 0;
    std::vector<uint8_t> farEndBytes_;
};

}  // namespace sim
