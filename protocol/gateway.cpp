#include "protocol/gateway.h"

#include <array>

#include "platform/sliced_wait.h"
#include "protocol/line_io.h"
#include "protocol/read_status.h"

namespace {

constexpr uint8_t kGatewayMark = 0x24;  // "$"
constexpr std::chrono::milliseconds kPauseSlice{20};

}  // namespace

int GatewayHandshake(Port& port, uint8_t number, const std::function<void(int)>& report,
                     std::chrono::milliseconds pause) {
    if (number == 0) return kStatusDevice;
    if (report) report(kStatusGateway);
    // The gateway needs a moment after the connection before it listens; a stopped line needs no wait.
    platform::PauseUnlessStopped(pause, kPauseSlice, [&port] { return port.IsStopped(); });
    // Only the counts decide here, not the line's error.
    const std::array<uint8_t, 2> request{kGatewayMark, number};
    unsigned put = 0;
    port.Write(request.data(), request.size(), put);
    if (put != request.size()) return kStatusGatewayNoSend;
    std::array<uint8_t, 2> answer{};
    if (ReceiveBytes(port, answer) != answer.size()) return kStatusGatewayNoReceive;
    if (answer[0] != number || answer[1] != kGatewayMark) return kStatusGatewayNotFound;
    return kStatusDevice;
}
