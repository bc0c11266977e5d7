#pragma once
// The program's end of a simulated line, played by a test with raw bytes: the slave of the
// simulator's pseudo-terminal opened with plain termios in raw mode, or a loopback TCP
// connection. Every read is bounded.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulator.h"

enum class Transport { Pty, Tcp };

class ProgramEnd {
public:
    static std::unique_ptr<ProgramEnd> OpenPty(const std::string& path);
    static std::unique_ptr<ProgramEnd> ConnectTcp(uint16_t port);
    // Starts the simulator on the transport and opens the program's end; fails the test when
    // either cannot be had.
    static std::unique_ptr<ProgramEnd> Start(sim::Simulator& simulator, Transport transport);
    ~ProgramEnd();

    void Send(const std::vector<uint8_t>& bytes);
    // Until count bytes came or the time is up.
    std::vector<uint8_t> Receive(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(2));
    // Everything until the line stays quiet for `quiet`.
    std::vector<uint8_t> Drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
    // Sends and expects exactly the answer, with nothing after it.
    std::vector<uint8_t> Exchange(const std::vector<uint8_t>& bytes, size_t answerLength);
    // True when the peer closed the connection within the time.
    bool PeerClosed(std::chrono::milliseconds limit);

private:
    explicit ProgramEnd(int fd) : fd_(fd) {}
    int fd_;
};

std::string TransportName(Transport transport);
