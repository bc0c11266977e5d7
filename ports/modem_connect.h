#pragma once
// The dialling thread of a modem line: it wakes the modem with "AT", sends the initialisation
// string, dials and reads the result, writing the modem line's state as it goes:
//   2 initialising -> 3 dialling -> one of
//   4 connected (the line is purged before 4 is published, so the device's first answer is
//     the owner's), -2 no answer to the initialisation (the pool modem's error count rises),
//   -3 no result in DialTimeOut seconds / stopped / told to terminate while dialling, or
//     at any moment after CONNECT before 4 was published (the call is then hung up), or the
//     own line failed while the call settled (nothing to hang up through),
//   -6 ERROR, -7 BUSY, -8 a "NO " result (NO CARRIER, NO DIALTONE, NO ANSWER), or a "NO CARRIER"
//     or "NO CONNECT" while the call settled after CONNECT, whole or in pieces (the modem is back
//     in command mode).
// It frees itself when it ends. The modem line holds a DialControl to break the dial off and to
// wait for the thread's last touch of the line before it goes.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/worker_thread.h"

class Port;
class TModem;

class DialControl {
public:
    void Cancel() { cancelled_.store(true); }
    bool Cancelled() const { return cancelled_.load(); }
    // The thread's last act: after this it touches neither the modem line nor its own line.
    void Finish();
    // Waits for Finish. The thread's every wait is bounded and it ends at once on a stopped
    // line, so this returns within seconds of the line's stop.
    void WaitFinished();

private:
    std::atomic<bool> cancelled_{false};
    std::mutex lock_;
    std::condition_variable finished_;
    bool done_ = false;
};

class TModemConnect final : public platform::WorkerThread {
public:
    // Starts at once; the thread is registered as a worker until it ends.
    static std::shared_ptr<DialControl> Start(TModem& modem, const std::string& phone,
                                              const std::string& initString, bool toneDial);

    // "ATDT" (tone) or "ATDP" (pulse), the number, CR.
    static std::string DialCommand(const std::string& phone, bool toneDial);

    // The moments between the modem's CONNECT and the publication of the connection.
    enum class Moment {
        ConnectAnswered,  // before the pause that lets the call settle
        Purging,          // before the purge that follows that pause
    };
    // Called on the dialling thread at each of those moments; lets a test break the dial off at
    // exactly that moment.
    static void SetMomentHook(std::function<void(TModem&, Moment)> hook);

protected:
    void Execute() override;

private:
    TModemConnect(TModem& modem, const std::string& phone, const std::string& initString, bool toneDial);

    int Dial();                 // the sequence up to the result; the state it ends in
    bool Initialise();          // wake-up and initialisation: true on the modem's "OK"
    bool AwaitOk(uint8_t byte);  // recognises "OK" after the echo of the initialisation
    int AwaitResult();          // the dial result: a state, or 0 when none came
    void SettleCall();          // after CONNECT: the pause that lets the call settle
    void Connect();             // publishes the connection, or hangs the call up when broken off
    bool ReadByte(uint8_t& byte);
    bool SkipLineEnds(uint8_t& byte);
    bool SkipLine();
    bool WriteText(const std::string& text);
    bool TerminateRequested();
    void HangUp();
    static void Pause(int ms);

    TModem& modem_;
    Port& line_;
    const std::string dialCommand_;
    const std::string initString_;
    const std::shared_ptr<DialControl> control_;
};
