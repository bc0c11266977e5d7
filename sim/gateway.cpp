/*
 * One handshake: read the number after "$", find the device, then answer according to the
 * exchange's fault. Every outcome but the proper reply leaves no device connected.
 */
#include "sim/gateway.h"

namespace sim {

int ServeGatewayHandshake(DeviceLine& line, const DeviceStore& store, const Fault& fault,
                          std::chrono::milliseconds byteTimeout) {
    auto number = line.ReadByte(byteTimeout);
    // A timeout and a zero number both end the handshake silently.
    if (!number || *number == 0) return -1;
    const int device = store.FindByGatewayNumber(*number);
    if (device < 0 || fault.kind == FaultKind::NoAnswer) return -1;
    if (fault.kind == FaultKind::Delay && !line.Pause(fault.time)) return -1;
    // Echo order is "$" then the number, the reverse of the real reply, and leaves nobody
    // connected.
    if (fault.kind == FaultKind::GatewayEcho) {
        line.Write({kGatewayMark, *number});
        return -1;
    }
    if (fault.kind == FaultKind::ShortData) {
        line.Write({*number});
        return -1;
    }
    return line.Write({*number, kGatewayMark}) ? device : -1;
}

}  // namespace sim
