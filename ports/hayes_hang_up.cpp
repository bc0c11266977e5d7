#include "ports/hayes_hang_up.h"

#include <chrono>
#include <string>

#include "platform/sleep.h"
#include "platform/sliced_wait.h"
#include "ports/line_end.h"
#include "ports/port.h"

namespace {

constexpr int kEscapeTries = 3;
// Silence before the escape, and between its "+" bytes, as the modem's guard time wants them.
constexpr int kBeforeEscapeMs = 500;
constexpr int kBetweenPlusMs = 50;
constexpr int kEscapeAnswerMs = 3000;
constexpr int kAfterCommandMs = 200;
// Each read of the wait for the escape's answer: a wait under a second is one wait of that length
// on a serial and on a TCP line alike, so the wait ends when its time is up.
constexpr int kAnswerSliceMs = 500;
constexpr char kModemOk[] = "OK";

void WriteText(Port& line, const std::string& text) {
    unsigned put = 0;
    line.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<unsigned>(text.size()), put);
}

// The modem's "OK" at a line start, the letters O and K in a row as the initialisation knows
// it, recognised a byte at a time.
class OkAtLineStart {
public:
    bool Take(uint8_t byte) {
        if (IsLineEnd(byte)) {
            atLineStart_ = true;
            matched_ = 0;
        } else if (atLineStart_ && byte == static_cast<uint8_t>(kModemOk[matched_])) {
            return ++matched_ == sizeof kModemOk - 1;
        } else {
            atLineStart_ = false;
            matched_ = 0;
        }
        return false;
    }

private:
    bool atLineStart_ = false;
    size_t matched_ = 0;  // letters of "OK" received since a line start
};

// Only the modem's "OK" answers the escape. The far end may still be sending (the rest of a
// block, a meter that chatters), and its bytes are no answer however many come: the wait is
// bounded as a whole, and nothing is written before the modem has answered or the wait has run
// out.
bool AwaitEscapeAnswer(Port& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEscapeAnswerMs);
    OkAtLineStart ok;
    bool answered = false;
    platform::WaitInSlices(deadline, std::chrono::milliseconds(kAnswerSliceMs), [&line] { return line.IsStopped(); },
                           [&](std::chrono::milliseconds length) {
                               line.SetTimeout(static_cast<int>(length.count()));
                               uint8_t byte = 0;
                               unsigned got = 0;
                               line.Read(&byte, 1, got);
                               if (got == 0) return line.GetError() != 0;
                               answered = ok.Take(byte);
                               return answered;
                           });
    return answered;
}

}  // namespace

void HayesHangUp(Port& line, const std::function<bool()>& giveUp) {
    line.Resume();
    for (int attempt = 0; attempt < kEscapeTries && !giveUp(); ++attempt) {
        platform::SleepMs(kBeforeEscapeMs);
        line.Purge();
        WriteText(line, "+");
        platform::SleepMs(kBetweenPlusMs);
        WriteText(line, "+");
        platform::SleepMs(kBetweenPlusMs);
        WriteText(line, "+");
        const bool answered = AwaitEscapeAnswer(line);
        // The answer's whole time-out stays in force for what follows: the initialisation of a
        // dial that began with this hang-up reads with it.
        line.SetTimeout(kEscapeAnswerMs);
        if (answered) break;
    }
    WriteText(line, "\r\n");
    platform::SleepMs(kAfterCommandMs);
    WriteText(line, "ATH0\r\n");
    platform::SleepMs(kAfterCommandMs);
}
