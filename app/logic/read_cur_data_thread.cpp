#include "app/logic/read_cur_data_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "app/logic/cur_data_cycle.h"
#include "platform/sleep.h"
#include "platform/ui_bridge.h"
#include "protocol/current_values.h"
#include "protocol/gateway.h"

namespace {

constexpr int kLineLookMs = 100;
constexpr int kGatewayGoOn = 3;
constexpr int kMaxGateNumber = 255;

// One step below the normal priority: the window's thread comes first.
void LowerPriority() {
    const pid_t thread = gettid();
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice + 1);
}

}  // namespace

ReadCurDataThread::ReadCurDataThread(bool waitForPort, std::string number, Port* channel, int gateNumber,
                                     CurDataEventHandler onEvent)
    : waitForPort_(waitForPort),
      number_(std::move(number)),
      channel_(channel),
      gateNumber_(gateNumber),
      onEvent_(std::move(onEvent)) {
    Start();
}

void ReadCurDataThread::Execute() {
    LowerPriority();
    Notify(kPollStarted);
    if (waitForPort_ && !WaitForLine()) return;
    PollOnce();
    Notify(kPollOver);
}

bool ReadCurDataThread::WaitForLine() {
    // A modem line dials on its own thread; the wait ends with its connection or its failure,
    // whatever the window asks meanwhile.
    for (;;) {
        const int state = channel_->state.load();
        if (state == kPortConnected) return true;
        if (state < 0) {
            Notify(kPollLineFailed);
            return false;
        }
        if (state == kPortClosed) channel_->Open(number_);
        platform::SleepMs(kLineLookMs);
    }
}

void ReadCurDataThread::PollOnce() {
    if (gateNumber_ > 0) {
        if (gateNumber_ > kMaxGateNumber) {
            // The request carries the number in one byte: a larger one would select another device.
            Notify(kPollSelectingGateway);
            Notify(kPollGatewayNotSent);
            return;
        }
        const int code = GatewayHandshake(*channel_, static_cast<uint8_t>(gateNumber_), [this](int step) { Notify(step); });
        if (code != kGatewayGoOn) {
            Notify(code);
            return;
        }
    }
    if (Terminated()) {
        Notify(kPollReadFailed);
        return;
    }
    Notify(kPollReading);
    Notify(ReadCurrentValues(channel_, &records_.current, &records_.totals) ? kPollValuesRead : kPollReadFailed);
}

void ReadCurDataThread::Notify(int code) {
    code_ = code;
    if (onEvent_) platform::RunOnUiThread([this] { onEvent_(code_, records_); });
}
