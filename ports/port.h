#pragma once
// The line to equipment: a meter's adapter, a gateway, the archiver or a modem. Serial, TCP
// and modem lines share this interface; the protocol code never knows which one it holds.
//
// Read and Write never throw and never block beyond their time-outs: they report the number
// of bytes moved, and the caller compares it with what it asked for. GetError then tells a
// line error (non-zero) from a plain time-out (0). Stop may be called from any thread while
// another thread is inside Read or Write; that call then returns within about a second.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/serial_device.h"

// Line states, the same for every kind of line.
enum PortState : int {
    kPortClosed = 0,
    kPortModemInit = 2,
    kPortDialling = 3,
    kPortConnected = 4,
    kPortNoInitAnswer = -2,
    kPortNoDialResult = -3,
    kPortCallEnded = -4,
    kPortOpenFailed = -6,
    kPortBusy = -7,
    kPortNoCarrier = -8,
};

class Port {
public:
    virtual ~Port() = default;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    virtual void ResetIdle() { idleCount.store(0); }
    virtual void Close() {}
    virtual int GetError() { return lastError; }
    // connect: serial port name, "address[:port]" or a telephone number.
    virtual bool Open(const std::string& connect) = 0;
    virtual void Purge() {}
    // Between attempts of an exchange: 20 zero bytes, 100 ms, then the input is purged.
    virtual void Resync();
    virtual void IncIdle() { idleCount.fetch_add(1); }
    virtual int GetIdle() { return idleCount.load(); }
    virtual void Read(uint8_t* buffer, unsigned count, unsigned& got) = 0;
    virtual void Write(const uint8_t* buffer, unsigned count, unsigned& put) = 0;
    virtual void Stop() { stopped.store(true); }
    virtual void Resume() { stopped.store(false); }
    virtual bool IsStopped() { return stopped.load(); }
    virtual void SetLongTimeout() {}
    virtual void SetShortTimeout() {}
    virtual void SetTimeout(int /*ms*/) {}
    // Modem status bits: 0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier detect.
    virtual bool GetModemStatus(unsigned& status) {
        status = 0;
        return false;
    }

    std::atomic<int> state{kPortClosed};
    std::atomic<bool> stopped{false};
    bool hwFlow = false;
    std::atomic<int> idleCount{0};
    int lastError = 0;

protected:
    Port() = default;
};

// Modem status bits as GetModemStatus reports them: the serial device's own.
constexpr unsigned kModemStatusCts = platform::kSerialCts;
constexpr unsigned kModemStatusDsr = platform::kSerialDsr;
constexpr unsigned kModemStatusRing = platform::kSerialRing;
constexpr unsigned kModemStatusCarrier = platform::kSerialCarrier;
