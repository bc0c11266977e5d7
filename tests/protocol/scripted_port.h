#pragma once
// A line whose far end follows a script. Each step is one call the program must make, in
// order: a Write of exactly these bytes, a Read asking for exactly this many bytes (and what
// the far end delivers), or a Purge. The first call that does not match is recorded and from
// then on every call moves nothing, so a test sees the first divergence, not its echoes.
//
// Faults are part of a step: a write that reports fewer bytes or an error, a read that delivers
// fewer bytes than asked or reports an error. Each call sets the line's error to its step's
// (0 unless injected).
//
// Resync is the line's own: its 20 zero bytes and its purge are steps of the script.

#include <cstdint>
#include <string>
#include <vector>

#include "ports/port.h"

struct ScriptStep {
    enum Kind { kWrite, kRead, kPurge };
    Kind kind = kWrite;
    std::vector<uint8_t> bytes;  // write: the bytes expected; read: the bytes delivered
    unsigned count = 0;          // write: bytes reported written; read: bytes the program must ask for
    int error = 0;
};

using Script = std::vector<ScriptStep>;

Script operator+(Script first, const Script& second);
Script Repeat(const Script& script, int times);

Script Out(std::vector<uint8_t> bytes);
Script OutShort(std::vector<uint8_t> bytes, unsigned written);
Script OutError(std::vector<uint8_t> bytes, int error);
Script In(std::vector<uint8_t> bytes);
Script InShort(unsigned asked, std::vector<uint8_t> delivered);
Script InError(std::vector<uint8_t> bytes, int error);
Script Silent(unsigned asked);
// What Port::Resync does on the line: 20 zero bytes, then a purge.
Script ResyncSteps();

class ScriptedPort final : public Port {
public:
    explicit ScriptedPort(Script script) : script_(std::move(script)) {}

    bool Open(const std::string&) override { return true; }
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override;
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override;
    void Purge() override;
    void SetLongTimeout() override { ++longTimeouts; }

    // Empty when every call matched its step and the whole script was played; otherwise what
    // went wrong and the calls made so far.
    std::string Problems() const;
    // Every byte the program wrote, in order.
    const std::vector<uint8_t>& Written() const { return written_; }
    // Number of calls made (matching or not).
    int Calls() const { return calls_; }

    int longTimeouts = 0;

private:
    const ScriptStep* NextStep(ScriptStep::Kind kind, const std::string& call);

    Script script_;
    size_t next_ = 0;
    int calls_ = 0;
    std::string mismatch_;
    std::string trace_;
    std::vector<uint8_t> written_;
};
