#include "ports/rs232.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/serial_device.h"
#include "platform/sleep.h"
#include "platform/sliced_wait.h"
#include "platform/ui_bridge.h"
#include "ports/read_waits.h"
#include "ports/show_system_error.h"

namespace {

constexpr char kSerialPortCaption[] = "ОШИБКА ПОСЛЕДОВАТЕЛЬНОГО ПОРТА";
// Write time-out: one millisecond a byte on top of a second, as the line has always allowed.
constexpr long long kWriteBaseMs = 1000;
// A device that was just powered through DTR and RTS needs a moment before CTS tells anything.
constexpr int kSettleAfterOpenMs = 300;
constexpr int kSettleBeforeCloseMs = 10;

void ShowSerialPortError(const std::string& text) {
    platform::ShowMessage(text, kSerialPortCaption, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

}  // namespace

RS232::RS232(unsigned speed, bool flowControl)
    : baud(speed), device_(std::make_unique<platform::SerialDevice>()) {
    hwFlow = flowControl;
}

RS232::~RS232() {
    if (device_->IsOpen()) {
        device_->SetDtr(false);
        device_->SetRts(false);
        platform::SleepMs(kSettleBeforeCloseMs);
        device_->Close();
    }
    stopped.store(true);
}

bool RS232::Open(const std::string& portName) {
    int error = device_->Open(portName);
    if (error != 0) {
        lastError = error;
        if (error == ENOENT)
            ShowSerialPortError("Не найден или не доступен последовательный порт " + portName);
        else
            ShowSystemError(static_cast<unsigned>(error));
        state.store(kPortOpenFailed);
        return false;
    }
    // A port that opened but cannot be configured stays open until the line is destroyed.
    error = device_->Configure(baud, hwFlow);
    if (error != 0) {
        lastError = error;
        ShowSystemError(static_cast<unsigned>(error));
        state.store(kPortOpenFailed);
        return false;
    }
    // Many adapters draw their power from DTR and RTS. A pseudo-terminal has neither line, so
    // these may fail without harm.
    device_->SetDtr(true);
    device_->SetRts(true);
    SetLongTimeout();
    platform::SleepMs(kSettleAfterOpenMs);
    unsigned status = 0;
    if (hwFlow && GetModemStatus(status) && !(status & kModemStatusCts)) {
        ShowSerialPortError("Последовательный порт " + portName + ":" + "\n" +
                            "Нет сигнала CTS ( у RS232 разъема это 7 и 8 ножки ) или прибор выключен.");
        state.store(kPortOpenFailed);
        return false;
    }
    state.store(kPortConnected);
    return true;
}

// What is already waiting is taken in one read, up to what is still missing; the stop flag is
// looked at between these reads and the time-out applies to each wait for the next byte, as
// SerialReadWaits counts it.
void RS232::Read(uint8_t* buffer, unsigned count, unsigned& got) {
    got = 0;
    const ReadWaits waits = SerialReadWaits(timeoutMs);
    const int waitMs = static_cast<int>(waits.each.count());
    while (got < count) {
        int attempts = waits.count;
        if (IsStopped()) return;
        for (;;) {
            int error = 0;
            size_t came = device_->ReadAvailable(buffer + got, count - got, waitMs, &stopped, error);
            if (came > 0) {
                got += static_cast<unsigned>(came);
                lastError = 0;
                ResetIdle();
                break;
            }
            if (error != 0) lastError = error;
            --attempts;
            if (IsStopped() || attempts <= 0) return;
        }
    }
}

void RS232::Write(const uint8_t* buffer, unsigned count, unsigned& put) {
    put = 0;
    if (IsStopped()) return;
    long long limitMs = std::min<long long>(count + kWriteBaseMs, INT_MAX);
    put = static_cast<unsigned>(device_->Write(buffer, count, static_cast<int>(limitMs), &stopped));
}

// Drops what waits in the driver, then reads away what is still arriving until the line falls
// silent for one attempt. A device that never falls silent would keep it here for ever, so it
// gives up after kPurgeLimitMs, and at once when the line is stopped.
void RS232::Purge() {
    if (!device_->IsOpen()) return;
    device_->Flush();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPurgeLimitMs);
    platform::WaitInSlices(deadline, std::chrono::milliseconds(kAttemptMs), [this] { return IsStopped(); },
                           [this](std::chrono::milliseconds slice) {
                               uint8_t byte = 0;
                               int error = 0;
                               const int waitMs = static_cast<int>(slice.count());
                               if (device_->ReadByte(byte, waitMs, &stopped, error) != platform::SerialDevice::ReadOutcome::Byte)
                                   return true;
                               platform::SleepMs(1);
                               return false;
                           });
}

bool RS232::GetModemStatus(unsigned& status) { return device_->GetModemStatus(status); }
