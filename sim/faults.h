#pragma once
// Faults the simulated device commits on purpose, one per exchange, so that tests can drive
// the program down its failure paths. An exchange begins with a wake byte (or a gateway
// handshake); each one takes the next fault from the plan, or none when the plan is empty.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace sim {

enum class FaultKind {
    None,
    WakeAnswer,     // answer the wake byte with `value` instead, and take no command
    NoAnswer,       // stay silent for the whole exchange
    WrongAck,       // answer the command with `value` instead of 0x01 (0x50 for a CRC read)
    Status,         // answer the header or the archive command with status `value`
    ShortData,      // send only `count` bytes of the data (of the first block for archives)
    NoClosingByte,  // leave out the byte that closes a read
    BadCrc,         // spoil the CRC of a checked read
    Delay,          // wait `time` before answering the wake byte
    CutAfter,       // cut the line after the device has sent `count` more bytes
    Chatter,        // send `value` over and over for `time` instead of answering
    // Send `count` bytes of `value` in runs of `run`, `time` apart, instead of answering, as the
    // rest of an answer that the network or a modem pair delivers in pieces; with `thenCut` the
    // line is cut after the last run, as a meter that drops off the call.
    Straggle,
    GatewayEcho,    // the gateway echoes the request instead of answering it
    // In an archive transfer, block `count` counts the records from 0, the newest, and the
    // transfer's zero length after the last record is block `count` = the number of records.
    StallBefore,   // fall silent instead of sending block `count`, the line kept open
    CorruptBlock,  // send block `count` one byte short of its length, then wait for the answer
};

struct Fault {
    FaultKind kind = FaultKind::None;
    uint8_t value = 0;
    size_t count = 0;
    std::chrono::milliseconds time{0};
    size_t run = 1;
    bool thenCut = false;

    static Fault None() { return {}; }
    static Fault WakeAnswer(uint8_t answer) { return {FaultKind::WakeAnswer, answer}; }
    static Fault NoAnswer() { return {FaultKind::NoAnswer}; }
    static Fault WrongAck(uint8_t ack) { return {FaultKind::WrongAck, ack}; }
    static Fault Status(uint8_t status) { return {FaultKind::Status, status}; }
    static Fault ShortData(size_t count) { return {FaultKind::ShortData, 0, count}; }
    static Fault NoClosingByte() { return {FaultKind::NoClosingByte}; }
    static Fault BadCrc() { return {FaultKind::BadCrc}; }
    static Fault Delay(std::chrono::milliseconds time) { return {FaultKind::Delay, 0, 0, time}; }
    static Fault CutAfter(size_t count) { return {FaultKind::CutAfter, 0, count}; }
    static Fault Chatter(uint8_t value, std::chrono::milliseconds time) { return {FaultKind::Chatter, value, 0, time}; }
    static Fault Straggle(uint8_t value, size_t count, size_t run, std::chrono::milliseconds gap, bool thenCut = false) {
        return {FaultKind::Straggle, value, count, gap, run, thenCut};
    }
    static Fault GatewayEcho() { return {FaultKind::GatewayEcho}; }
    static Fault StallBefore(size_t block) { return {FaultKind::StallBefore, 0, block}; }
    static Fault CorruptBlock(size_t block) { return {FaultKind::CorruptBlock, 0, block}; }
};

// The faults of the coming exchanges, in order. Tests push while the simulator runs.
class FaultPlan {
public:
    void Push(const Fault& fault, int times = 1);
    Fault NextForExchange();
    size_t Pending() const;
    void Clear();

private:
    mutable std::mutex lock_;
    std::deque<Fault> faults_;
};

}  // namespace sim
