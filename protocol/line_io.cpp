/*
 * Thin wrappers over Port's counted Write and Read that turn the byte count, and in the checked
 * forms the line's error, into one result.
 */
#include "protocol/line_io.h"

bool SendBytes(Port& port, std::span<const uint8_t> bytes) {
    unsigned put = 0;
    // The size is narrowed to unsigned, and either a short count or a nonzero GetError fails the
    // send.
    port.Write(bytes.data(), static_cast<unsigned>(bytes.size()), put);
    return put == bytes.size() && port.GetError() == 0;
}

bool SendByte(Port& port, uint8_t byte) { return SendBytes(port, std::span<const uint8_t>(&byte, 1)); }

unsigned ReceiveBytes(Port& port, std::span<uint8_t> into) {
    unsigned got = 0;
    port.Read(into.data(), static_cast<unsigned>(into.size()), got);
    return got;
}

bool ReceiveAll(Port& port, std::span<uint8_t> into) {
    return ReceiveBytes(port, into) == into.size() && port.GetError() == 0;
}

bool ReceiveOne(Port& port, uint8_t& byte) { return ReceiveBytes(port, std::span<uint8_t>(&byte, 1)) == 1; }

bool ReceiveOneChecked(Port& port, uint8_t& byte) { return ReceiveAll(port, std::span<uint8_t>(&byte, 1)); }
