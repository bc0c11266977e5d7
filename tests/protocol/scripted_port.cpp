/*
 * Builds scripts and plays them through ScriptedPort. Each builder returns a one-step Script, and
 * operator+ joins them in order. Read, Write and Purge all pass through NextStep, which counts and
 * traces the call and refuses it once a mismatch is recorded. A step is consumed only when its
 * call matches, so Problems() can report either the first divergence or the steps left unplayed.
 */
#include "scripted_port.h"

#include <algorithm>
#include <cstdio>

namespace {

// Renders bytes as upper-case pairs joined by single spaces, so {0x24, 0x05} becomes "24 05". part
// holds two digits and the terminator.
std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", bytes[i]);
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

std::string Hex(const std::vector<uint8_t>& bytes) { return Hex(bytes.data(), bytes.size()); }

std::string Describe(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::kWrite: return "write [" + Hex(step.bytes) + "]";
        case ScriptStep::kRead: return "read of " + std::to_string(step.count);
        case ScriptStep::kPurge: return "purge";
    }
    // Reached only for a kind outside the enum.
    return {};
}

Script One(ScriptStep step) { return Script{std::move(step)}; }

}  // namespace

// Takes first by value, so appending leaves the caller's scripts untouched and lets Out(...) +
// In(...) chain.
Script operator+(Script first, const Script& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A times of 0 or less yields an empty script.
Script Repeat(const Script& script, int times) {
    Script result;
    for (int i = 0; i < times; ++i) result = result + script;
    return result;
}

Script Out(std::vector<uint8_t> bytes) {
    const auto count = static_cast<unsigned>(bytes.size());
    return One({ScriptStep::kWrite, std::move(bytes), count, 0});
}

// written may be below the byte count: OutShort({0x24, 0x05}, 1) reports a single byte put.
Script OutShort(std::vector<uint8_t> bytes, unsigned written) {
    return One({ScriptStep::kWrite, std::move(bytes), written, 0});
}

Script OutError(std::vector<uint8_t> bytes, int error) {
    const auto count = static_cast<unsigned>(bytes.size());
    return One({ScriptStep::kWrite, std::move(bytes), count, error});
}

Script In(std::vector<uint8_t> bytes) {
    const auto count = static_cast<unsigned>(bytes.size());
    return One({ScriptStep::kRead, std::move(bytes), count, 0});
}

// asked is what the program must request, and delivered may be shorter: InShort(2, {0x05}) yields
// got == 1.
Script InShort(unsigned asked, std::vector<uint8_t> delivered) {
    return One({ScriptStep::kRead, std::move(delivered), asked, 0});
}

Script InError(std::vector<uint8_t> bytes, int error) {
    const auto count = static_cast<unsigned>(bytes.size());
    return One({ScriptStep::kRead, std::move(bytes), count, error});
}

Script Silent(unsigned asked) { return InShort(asked, {}); }

Script ResyncSteps() { return Out(std::vector<uint8_t>(20, 0x00)) + One({ScriptStep::kPurge, {}, 0, 0}); }

// The call is counted and traced before any check, so Calls() and the trace include rejected
// calls. next_ is left for the caller to advance once its own checks pass.
const ScriptStep* ScriptedPort::NextStep(ScriptStep::Kind kind, const std::string& call) {
    ++calls_;
    trace_ += "  " + call + "\n";
    if (!mismatch_.empty()) return nullptr;
    if (next_ >= script_.size()) {
        mismatch_ = "call " + std::to_string(calls_) + " (" + call + ") after the end of the script";
        return nullptr;
    }
    const ScriptStep& step = script_[next_];
    if (step.kind != kind) {
        mismatch_ = "call " + std::to_string(calls_) + " (" + call + ") where the script expects " + Describe(step);
        return nullptr;
    }
    return &step;
}

void ScriptedPort::Read(uint8_t* buffer, unsigned count, unsigned& got) {
    // got is zeroed first, so every refused read delivers nothing.
    got = 0;
    const ScriptStep* step = NextStep(ScriptStep::kRead, "read of " + std::to_string(count));
    if (step == nullptr) {
        lastError = -1;
        return;
    }
    if (count != step->count) {
        mismatch_ = "call " + std::to_string(calls_) + " reads " + std::to_string(count) +
                    " where the script expects " + Describe(*step);
        lastError = -1;
        return;
    }
    ++next_;
    // Capping at count keeps a step with extra bytes from overrunning the caller's buffer.
    got = static_cast<unsigned>(std::min<size_t>(count, step->bytes.size()));
    std::copy_n(step->bytes.begin(), got, buffer);
    lastError = step->error;
    trace_ += "    <- [" + Hex(buffer, got) + "]\n";
}

void ScriptedPort::Write(const uint8_t* buffer, unsigned count, unsigned& put) {
    put = 0;
    // The bytes are recorded before matching, so Written() also holds rejected writes.
    written_.insert(written_.end(), buffer, buffer + count);
    const ScriptStep* step = NextStep(ScriptStep::kWrite, "write [" + Hex(buffer, count) + "]");
    if (step == nullptr) {
        lastError = -1;
        return;
    }
    // The four-iterator std::equal also requires equal lengths.
    if (!std::equal(buffer, buffer + count, step->bytes.begin(), step->bytes.end())) {
        mismatch_ = "call " + std::to_string(calls_) + " writes [" + Hex(buffer, count) +
                    "] where the script expects " + Describe(*step);
        lastError = -1;
        return;
    }
    ++next_;
    // Reports the step's count rather than count, which is how OutShort fakes a short write.
    put = step->count;
    lastError = step->error;
}

// A refused purge only records the mismatch; lastError is untouched.
void ScriptedPort::Purge() {
    if (NextStep(ScriptStep::kPurge, "purge") != nullptr) ++next_;
}

std::string ScriptedPort::Problems() const {
    std::string problem = mismatch_;
    // The step number is 1-based: with two steps and one played, it reads "step 2 of 2".
    if (problem.empty() && next_ < script_.size()) {
        problem = "the script stops at step " + std::to_string(next_ + 1) + " of " + std::to_string(script_.size()) +
                  ", which expects " + Describe(script_[next_]);
    }
    return problem.empty() ? problem : problem + "\ncalls made:\n" + trace_;
}
