#include "protocol/archive_protocol.h"

#include <array>

#include "protocol/adapter_wake.h"
#include "protocol/line_io.h"
#include "protocol/link_constants.h"

namespace {

constexpr uint8_t kNextBlock = 0x01;
constexpr uint8_t kStopSending = 0x08;
constexpr uint8_t kArchiverAnnounce = 0x80;
constexpr int kLongest16BitBlock = 1024;
constexpr int kArchiverWaitReads = 3;
// The status and block reads look at the count alone (ReceiveOne, ReceiveBytes), not at the
// line's error.

int ArchiveCommand(Port& port, uint8_t command, const std::array<uint8_t, 2>& handshakeAnswer) {
    switch (WakeAdapter(port, handshakeAnswer, AnswerCheck::Arrival)) {
        case WakeResult::Failed:
            port.Resync();
            return kArchiveFailed;
        case WakeResult::Refused: return kArchiveFailed;  // the device is in step with us
        case WakeResult::Ready:
        case WakeResult::Handshaken: break;
    }
    uint8_t status = 0;
    if (!SendByte(port, command) || !ReceiveOne(port, status)) {
        port.Resync();
        return kArchiveFailed;
    }
    if (status == kArchiveAccepted) return kArchiveAccepted;
    port.Resync();
    return status;
}

enum class BlockResult {
    Failed,    // the block did not arrive whole, or would not fit; the line is resynchronised
    Ended,     // a zero length: the device sends no more and expects no answer
    Received,  // the data are in the buffer; the answer is still to be sent
};

// Receives `count` bytes at `offset` of the buffer; a block that would run past the buffer's
// end is refused before any of it is read.
bool ReceivePart(Port& port, std::span<uint8_t> buffer, size_t offset, size_t count) {
    if (offset + count > buffer.size() || ReceiveBytes(port, buffer.subspan(offset, count)) != count) {
        port.Resync();
        return false;
    }
    return true;
}

BlockResult ReceiveBlock8(Port& port, std::span<uint8_t> buffer, int& length, bool twoPart, bool zeroIs256) {
    uint8_t lengthByte = 0;
    if (!ReceiveOne(port, lengthByte)) {
        port.Resync();
        return BlockResult::Failed;
    }
    int firstLength = lengthByte;
    if (firstLength == 0) {
        if (!zeroIs256) {
            length = 0;
            return BlockResult::Ended;
        }
        firstLength = 256;
    }
    length = firstLength;
    if (!ReceivePart(port, buffer, 0, firstLength)) return BlockResult::Failed;
    if (!twoPart) return BlockResult::Received;
    if (!ReceiveOne(port, lengthByte)) {
        port.Resync();
        return BlockResult::Failed;
    }
    length += lengthByte;
    // A record without a second part is handed on as it is and not acknowledged.
    if (lengthByte == 0) return BlockResult::Ended;
    return ReceivePart(port, buffer, firstLength, lengthByte) ? BlockResult::Received : BlockResult::Failed;
}

BlockResult ReceiveBlock16(Port& port, std::span<uint8_t> buffer, int& length) {
    std::array<uint8_t, 2> lengthBytes{};
    if (ReceiveBytes(port, lengthBytes) != lengthBytes.size()) {
        port.Resync();
        return BlockResult::Failed;
    }
    int blockLength = lengthBytes[0] + 256 * lengthBytes[1];
    if (blockLength > kLongest16BitBlock) blockLength = 0;
    length = blockLength;
    if (blockLength == 0) return BlockResult::Ended;
    return ReceivePart(port, buffer, 0, blockLength) ? BlockResult::Received : BlockResult::Failed;
}

bool AcknowledgeBlock(Port& port, BlockResult result) {
    if (result == BlockResult::Failed) return false;
    if (result == BlockResult::Ended) return true;
    if (!SendByte(port, kNextBlock)) {
        port.Resync();
        return false;
    }
    return true;
}

int StopAfterBlock(Port& port, BlockResult result) {
    if (result == BlockResult::Failed) return kArchiveFailed;
    if (result == BlockResult::Received) {
        unsigned put = 0;  // not checked: the wake byte of the next command ends the transfer anyway
        port.Write(&kStopSending, 1, put);
    }
    return kArchiveAccepted;
}

}  // namespace

int SendArchiveCommand(Port* port, uint8_t command) {
    if (port == nullptr) return kArchiveFailed;
    port->Resync();
    return ArchiveCommand(*port, command, HandshakeAnswerA);
}

int SendArchiveCommand2(Port* port, uint8_t command) {
    if (port == nullptr) return kArchiveFailed;
    return ArchiveCommand(*port, command, HandshakeAnswerB);
}

bool ReadBlock8(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart, bool zeroIs256) {
    if (port == nullptr) return false;
    return AcknowledgeBlock(*port, ReceiveBlock8(*port, buffer, length, twoPart, zeroIs256));
}

bool ReadBlock16(Port* port, std::span<uint8_t> buffer, int& length) {
    if (port == nullptr) return false;
    return AcknowledgeBlock(*port, ReceiveBlock16(*port, buffer, length));
}

int ReadLastBlock8(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart) {
    if (port == nullptr) return kArchiveFailed;
    return StopAfterBlock(*port, ReceiveBlock8(*port, buffer, length, twoPart, false));
}

int ReadLastBlock16(Port* port, std::span<uint8_t> buffer, int& length) {
    if (port == nullptr) return kArchiveFailed;
    return StopAfterBlock(*port, ReceiveBlock16(*port, buffer, length));
}

bool ReadBlock256(Port* port, std::span<uint8_t> buffer, int& length) {
    return ReadBlock8(port, buffer, length, false, true);
}

bool ReadRecordBlock(Port* port, std::span<uint8_t> buffer, int& length, bool twoPart) {
    return ReadBlock8(port, buffer, length, twoPart, false);
}

bool ReadRecordBlock16(Port* port, std::span<uint8_t> buffer, int& length) { return ReadBlock16(port, buffer, length); }

bool WaitArchiverReady(Port* port) {
    if (port == nullptr) return false;
    for (int read = 0; read < kArchiverWaitReads; ++read) {
        uint8_t byte = 0;
        if (ReceiveOne(*port, byte) && byte == kArchiverAnnounce) {
            unsigned put = 0;  // the archiver repeats its call until it hears us, so a lost answer is not ours to mend
            port->Write(&ArchiverReadyAnswer, 1, put);
            return true;
        }
    }
    return false;
}
