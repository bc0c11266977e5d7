#pragma once
// The line to a device reached by telephone through a modem of the pool. It is a line over a
// line: its constructor takes the modem's own serial or TCP line from the port manager, Open
// dials on a thread of its own (see modem_connect.h for the states it passes), and a connected
// call carries the data through, watching the received text for "NO CARRIER" or "NO CONNECT" at
// a line start (state -4, line stopped) and, on serial modems whose carrier detect was on at
// connect time, for the drop of that signal (line stopped, state stays 4).
//
// Close hangs a connected call up with the escape and "ATH0" (seconds), else breaks the dial off.
// A line opened on the user-interface thread hangs itself up idleHangUpMs after it was opened
// or last written to; a worker's line is left to the worker's own watchdog.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ports/modem_list.h"
#include "ports/port.h"

class DialControl;
class IdleTimer;
class TPortManager;

class TModem final : public Port {
public:
    static constexpr int kDefaultIdleHangUpMs = 180000;
    // The idle hang-up interval of lines opened from now on; tests shorten it.
    static std::atomic<int> idleHangUpMs;

    static constexpr char kNoConnect[] = "NO CONNECT";
    static constexpr char kNoCarrier[] = "NO CARRIER";
    static constexpr int kMessageLength = 10;
    static constexpr int kHoldSize = 32;
    // Each wait of a read for a received byte.
    static constexpr int kByteWaitMs = 1000;

    // Takes the modem's own line from the manager; GetError() is 2 when none was granted.
    TModem(TPortManager& manager, const std::string& phone, const std::string& op, const ModemDataItem& modem);
    // Hangs up or breaks the dial off, waits for the dialling thread's end, gives the own line
    // back and frees the pool modem. Not under the manager's lock: it takes it.
    ~TModem() override;

    void Close() override;
    bool Open(const std::string& phone) override;
    void Purge() override;
    void IncIdle() override;
    int GetIdle() override;
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override;
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override;
    void Stop() override;
    void Resume() override;

    // The quiet time of a call through a modem behind a converter: the TCP line's own purge
    // takes only what waits, but a call still has the rest of what has started on its way.
    static constexpr int kTcpCallQuietMs = 100;
    // The purge of a call reads until the call has been quiet this long: on a modem at a serial
    // port the serial line's own purge silence (a read that brings nothing), behind a converter
    // kTcpCallQuietMs. The rest of an answer comes at the pace of the meter's line, of the
    // modems' error-correction frames and of the network, not at the modem's speed.
    int PurgeQuietMs() const;

    // For the dialling thread: the pool modem's count of failed initialisations.
    void ReportInitFailure();
    void ReportDialStart();
    // For the dialling thread, once the modem answered CONNECT and the line was purged: state 4,
    // unless the dial was broken off (brokenOff() says so). A Stop or Close from another thread
    // comes wholly before the check or wholly after the publication, so no break-off slips in
    // between. False when broken off: the call is then the dialling thread's to hang up, and a
    // stop that follows (the window stops after it closes) no longer reaches the own line under
    // that hang-up until EndBrokenOffCall.
    bool PublishConnection(const std::function<bool()>& brokenOff);
    // The broken-off call is hung up: state -3, and stops reach the own line again.
    void EndBrokenOffCall();
    // How the drain of a settled call ended: quiet (or at its limit, or broken off), with the
    // modem's word that the call has ended, or with an error of the own line.
    enum class DrainEnd { Quiet, CallEnded, LineFailed };
    // For the dialling thread, once the call has settled after CONNECT: drains what the call
    // brought meanwhile through the call-end watch, as a purge of a connected call does, but does
    // not take the quiet for the end while the start of a call-end message is held: it reads on
    // until the start is whole or broken off, within the drain's limit. brokenOff ends it early.
    DrainEnd DrainSettledCall(const std::function<bool()>& brokenOff);

    Port* line = nullptr;  // the modem's own line; null when none was granted
    const ModemDataItem item;
    std::atomic<bool> checkDcd{false};

private:
    class LineUse;

    // How a receive ended: with a byte to deliver (or a full hold buffer), with a wait that
    // brought nothing, with a whole call-end message, or with an error of the own line.
    enum class Receipt { Deliverable, Quiet, CallEnd, LineError };
    Receipt ReceiveAndMatch(int& silence, int byteWaitMs = kByteWaitMs);
    // A whole call-end message was received: state -4, the line stopped.
    void EndCallSeen();
    DrainEnd DrainCall(const std::function<bool()>& giveUp, bool settleHeldStart);
    bool DcdDropped();
    void AdvanceMatch(int& matched, const char* message, uint8_t byte);
    bool MessageStartHeld() const;
    void StopUsers();
    // Breaks a dial off unless the call is connected; false when it is, and is to be hung up.
    bool BreakOffDial();
    void StopOwnLine();

    TPortManager& manager_;
    std::unique_ptr<IdleTimer> idleTimer_;
    std::shared_ptr<DialControl> dial_;
    std::mutex closeLock_;  // one hang-up at a time: the owner's, the idle timer's, the destructor's
    // Orders the break-offs (Stop, Close) against the dialling thread's publication of state 4.
    std::mutex breakOffLock_;
    bool dialHangsUp_ = false;  // under breakOffLock_

    // The carrier-message watch; touched by the reading thread only.
    int noConnectMatch_ = 0;
    int noCarrierMatch_ = 0;
    uint8_t holdBuffer_[kHoldSize] = {};
    int holdPos_ = 0;
    int holdCount_ = 0;
    bool carrierLost_ = false;
    bool atLineStart_ = false;

    std::mutex usersLock_;
    std::condition_variable usersLeft_;
    int users_ = 0;  // threads inside Read or Write
};
