#pragma once
// The program's end of a line to a simulated device: a serial line on the simulator's
// pseudo-terminal, or a loopback TCP connection to it.

#include <memory>
#include <ostream>
#include <string>

#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "sim/simulator.h"

// TcpShortWait: a TCP line whose long time-out is its shortest, a single one-second wait, so
// that a device falling silent in the middle of an archive costs a test a second, not 51.
// Modem: a call through a simulated modem, which must live as long as the call (ModemCall in
// support/modem_call.h); ConnectTo does not make it.
enum class LineKind { Serial, Tcp, TcpShortWait, Modem };

inline void PrintTo(LineKind kind, std::ostream* out) {
    *out << (kind == LineKind::Serial ? "serial"
             : kind == LineKind::Tcp  ? "tcp"
             : kind == LineKind::Modem ? "modem"
                                       : "tcp_short_wait");
}

class ShortWaitTcpLine final : public TSocket {
public:
    void SetLongTimeout() override { SetTimeout(0); }
};

// Starts the simulator on the line kind and opens the program's end of it; nullptr when either
// fails (the simulator's Error() says why on its side).
inline std::unique_ptr<Port> ConnectTo(sim::Simulator& device, LineKind kind, int baudRate = 19200) {
    if (kind == LineKind::Modem) return nullptr;
    if (kind == LineKind::Serial) {
        if (!device.StartPty()) return nullptr;
        auto line = std::make_unique<RS232>(baudRate, false);
        return line->Open(device.SlavePath()) ? std::move(line) : nullptr;
    }
    if (!device.StartTcp()) return nullptr;
    auto line = kind == LineKind::TcpShortWait ? std::make_unique<ShortWaitTcpLine>() : std::make_unique<TSocket>();
    return line->Open("127.0.0.1:" + std::to_string(device.TcpPort())) ? std::move(line) : nullptr;
}
