#pragma once
// Where the current-values window takes its lines and gives them back: the port manager in
// the program, a scripted stand-in in the tests.

#include <string>

#include "ports/port.h"

class CurDataLines {
public:
    virtual ~CurDataLines() = default;
    // A new line of the caller's alone, or null when refused.
    virtual Port* GetSerialPort(const std::string& portName, int baud, bool hwFlow) = 0;
    virtual Port* GetSocket(const std::string& address) = 0;
    // The cycle asks for a modem only while the pool holds one: the manager would tell the user
    // about an empty pool from inside the window's tick, tick after tick.
    virtual Port* GetModem(const std::string& phone, const std::string& op) = 0;
    virtual void ReleasePort(Port* line) = 0;
    virtual bool ModemPoolIsEmpty() = 0;
};

// The process-wide port manager; refuses every line while there is none.
class PortManagerLines final : public CurDataLines {
public:
    Port* GetSerialPort(const std::string& portName, int baud, bool hwFlow) override;
    Port* GetSocket(const std::string& address) override;
    Port* GetModem(const std::string& phone, const std::string& op) override;
    void ReleasePort(Port* line) override;
    bool ModemPoolIsEmpty() override;
};
