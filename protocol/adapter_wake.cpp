/*
 * Runs the wake exchange as one step: sends the wake byte, reads one answer with the check the
 * caller picks, and sends the two handshake bytes only when the adapter asks for them.
 */
#include "protocol/adapter_wake.h"

#include "protocol/line_io.h"

namespace {

constexpr uint8_t kWake = 0x80;
constexpr uint8_t kAdapterReady = 0x08;
constexpr uint8_t kHandshakeRequest = 0xDD;

bool ReceiveAnswer(Port& port, uint8_t& answer, AnswerCheck check) {
    return check == AnswerCheck::ArrivalAndNoError ? ReceiveOneChecked(port, answer) : ReceiveOne(port, answer);
}

}  // namespace

WakeResult WakeAdapter(Port& port, const std::array<uint8_t, 2>& handshakeAnswer, AnswerCheck check) {
    uint8_t answer = 0;
    if (!SendByte(port, kWake) || !ReceiveAnswer(port, answer, check)) return WakeResult::Failed;
    if (answer == kAdapterReady) return WakeResult::Ready;
    // Any byte other than the two known answers is a refusal, and no handshake is sent.
    if (answer != kHandshakeRequest) return WakeResult::Refused;
    return SendBytes(port, handshakeAnswer) ? WakeResult::Handshaken : WakeResult::Failed;
}
