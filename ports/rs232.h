#pragma once
// The serial line: a Port over a serial device, with its speed and RTS/CTS flow control.

#include <memory>
#include <string>

#include "ports/port.h"

namespace platform {
class SerialDevice;
}

class RS232 final : public Port {
public:
    static constexpr int kLongTimeoutMs = 5000;
    static constexpr int kShortTimeoutMs = 1000;
    // One wait for a byte; the time-out of a read counts these per byte (read_waits.h), and the
    // purge waits this long for the silence that ends it.
    static constexpr int kAttemptMs = 1000;
    // Purge gives up after this long on a line that never falls silent.
    static constexpr int kPurgeLimitMs = 3000;

    RS232(unsigned baud, bool hwFlow);
    ~RS232() override;

    bool Open(const std::string& portName) override;
    void Purge() override;
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override;
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override;
    void SetLongTimeout() override { timeoutMs = kLongTimeoutMs; }
    void SetShortTimeout() override { timeoutMs = kShortTimeoutMs; }
    void SetTimeout(int ms) override { timeoutMs = ms; }
    bool GetModemStatus(unsigned& status) override;

    unsigned baud;
    int timeoutMs = kLongTimeoutMs;

private:
    std::unique_ptr<platform::SerialDevice> device_;
};
