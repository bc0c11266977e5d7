#include "ports/hayes_hang_up.h"

#include <string>

#include "platform/sleep.h"
#include "ports/port.h"

namespace {

constexpr int kEscapeTries = 3;
// Silence before the escape, and between its "+" bytes, as the modem's guard time wants them.
constexpr int kBeforeEscapeMs = 500;
constexpr int kBetweenPlusMs = 50;
constexpr int kEscapeAnswerMs = 3000;
constexpr int kAfterCommandMs = 200;

void WriteText(Port& line, const std::string& text) {
    unsigned put = 0;
    line.Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<unsigned>(text.size()), put);
}

// Reads single bytes until the "O" of the modem's "OK" comes or a read brings nothing.
bool AwaitEscapeAnswer(Port& line) {
    line.SetTimeout(kEscapeAnswerMs);
    for (;;) {
        uint8_t byte = 0;
        unsigned got = 0;
        line.Read(&byte, 1, got);
        if (got == 0) return false;
        if (byte == 'O') return true;
    }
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
        if (AwaitEscapeAnswer(line)) break;
    }
    WriteText(line, "\r\n");
    platform::SleepMs(kAfterCommandMs);
    WriteText(line, "ATH0\r\n");
    platform::SleepMs(kAfterCommandMs);
}
