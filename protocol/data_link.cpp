/*
 * Carries cell reads and writes over the adapter link. SetData and GetData set the long time-out,
 * then go through SendCellCommandWithRetries. That means waking the adapter, sending the command
 * byte and waiting for 0x01, then sending the five-byte header (type, address, wire cell high and
 * low, count) and waiting for 0x00. Only after that does the data move, followed by one closing
 * byte. GetDataCrc runs its own exchange, with an eight-byte header and a CRC over the data and
 * two trailing check bytes. Nothing is kept between calls.
 */
#include "protocol/data_link.h"

#include <algorithm>
#include <array>

#include "protocol/adapter_wake.h"
#include "protocol/line_io.h"
#include "protocol/link_constants.h"
#include "protocol/value_codings.h"

namespace {

constexpr uint8_t kCommandWrite = 0x01;
constexpr uint8_t kCommandRead = 0x02;
constexpr uint8_t kAcknowledged = 0x01;
constexpr uint8_t kAccepted = 0x00;
constexpr uint8_t kCrcDataReady = 0x50;
constexpr int kAttempts = 3;
constexpr int kMaxCount = 255;

// The count travels as one byte and must fit the caller's buffer. A count of 0, a count of 256, or
// a count of 10 with an 8-byte buffer is refused.
bool CountFits(int count, size_t room) {
    return count >= 1 && count <= kMaxCount && static_cast<size_t>(count) <= room;
}

enum class AttemptResult {
    Accepted,
    Failed,   // a write or read failed, or the acknowledgement was wrong
    Refused,  // the adapter answered the wake byte with something else, or refused the header
};

// One attempt. A header answer other than 0x00 is a refusal, not a broken exchange, so the caller
// can decide whether to resynchronise.
AttemptResult TryCellCommand(Port& port, uint8_t command, const std::array<uint8_t, 5>& header) {
    switch (WakeAdapter(port, HandshakeAnswerA, AnswerCheck::ArrivalAndNoError)) {
        case WakeResult::Failed: return AttemptResult::Failed;
        case WakeResult::Refused: return AttemptResult::Refused;
        case WakeResult::Ready:
        case WakeResult::Handshaken: break;
    }
    uint8_t answer = 0;
    if (!SendByte(port, command) || !ReceiveOneChecked(port, answer) || answer != kAcknowledged)
        return AttemptResult::Failed;
    if (!SendBytes(port, header) || !ReceiveOneChecked(port, answer)) return AttemptResult::Failed;
    return answer == kAccepted ? AttemptResult::Accepted : AttemptResult::Refused;
}

// Up to three attempts to have a cell command and its header accepted. A write resynchronises
// only after a broken exchange, since a refusal leaves the adapter in step with us; a read
// resynchronises after a refusal as well.
bool SendCellCommandWithRetries(Port& port, uint8_t command, bool resyncOnRefusal, uint8_t devType, uint8_t devAddr, int cell,
                     int count) {
    // After WireCell the cell goes high byte first. For example, cell 0x0010 in a memory that is
    // neither RAM, clock nor settings chip becomes 0x8010 and is sent as 0x80, 0x10.
    const uint16_t wireCell = WireCell(devType, devAddr, cell);
    const std::array<uint8_t, 5> header{devType, devAddr, static_cast<uint8_t>(wireCell >> 8),
                                        static_cast<uint8_t>(wireCell), static_cast<uint8_t>(count)};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const AttemptResult result = TryCellCommand(port, command, header);
        if (result == AttemptResult::Accepted) return true;
        if (result == AttemptResult::Failed || resyncOnRefusal) port.Resync();
    }
    // After the third unaccepted attempt the line is resynchronised once more. This covers a write
    // whose last attempt was a refusal, so the caller always gets a resynchronised line.
    port.Resync();
    return false;
}

}  // namespace

uint16_t WireCell(uint8_t devType, uint8_t devAddr, int cell) {
    // Bits 5 or 6 of the type (RAM or clock), or an address from 0x50 to 0x5F, keep the cell
    // number as it is. For example, type 0x20 with cell 0x100 stays 0x100.
    const bool ramOrClock = (devType & 0x60) != 0;
    const bool settingsChip = (devAddr & 0xF0) == 0x50;
    return static_cast<uint16_t>(ramOrClock || settingsChip ? cell : cell + 0x8000);
}

bool SetData(Port* port, uint8_t devType, uint8_t devAddr, int cell, std::span<const uint8_t> data, int count) {
    if (port == nullptr || !CountFits(count, data.size())) return false;
    // Nothing here sets the time-out back, so the line keeps the long time-out afterwards.
    port->SetLongTimeout();
    if (!SendCellCommandWithRetries(*port, kCommandWrite, false, devType, devAddr, cell, count)) return false;
    uint8_t written = 0;
    // Only the first `count` bytes of data are sent, and the adapter's closing 0x00 confirms the
    // write.
    if (!SendBytes(*port, data.first(count)) || !ReceiveOneChecked(*port, written) || written != kAccepted) {
        port->Resync();
        return false;
    }
    return true;
}

bool GetData(Port* port, uint8_t devType, uint8_t devAddr, int cell, int count, std::span<uint8_t> buffer) {
    if (port == nullptr || !CountFits(count, buffer.size())) return false;
    port->SetLongTimeout();
    if (!SendCellCommandWithRetries(*port, kCommandRead, true, devType, devAddr, cell, count)) return false;
    uint8_t closing = 0;  // its value carries nothing we use; only its arrival counts
    // ReceiveAll must fill exactly `count` bytes. On a short read the buffer may already hold some
    // of them.
    if (!ReceiveAll(*port, buffer.first(count)) || !ReceiveOneChecked(*port, closing)) {
        port->Resync();
        return false;
    }
    return true;
}

bool SetDataValue(Port* port, uint8_t devType, uint8_t devAddr, int cell, int value, int count) {
    if (count < 1 || count > 4) return false;
    // Negative values go as their two's-complement bits: -1 with count 2 writes 0xFF, 0xFF.
    const auto bits = static_cast<uint32_t>(value);
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                       static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return SetData(port, devType, devAddr, cell, bytes, count);
}

bool GetDataCrc(Port* port, uint8_t devType, uint8_t devAddr, uint32_t cell, int count, std::span<uint8_t> buffer) {
    if (port == nullptr || !CountFits(count, buffer.size())) return false;
    // The work buffer holds the data plus the two check bytes, so a count of 255 needs 257 bytes.
    // The caller's buffer gets the data only after the check passes.
    std::array<uint8_t, kMaxCount + 2> work{};
    const auto received = std::span<uint8_t>(work).first(count + 2);
    // Unlike the plain header, the command byte comes first here. The cell travels as four bytes,
    // most significant first, with no WireCell offset.
    const std::array<uint8_t, 8> header{kCommandRead,
                                        devType,
                                        devAddr,
                                        static_cast<uint8_t>(cell >> 24),
                                        static_cast<uint8_t>(cell >> 16),
                                        static_cast<uint8_t>(cell >> 8),
                                        static_cast<uint8_t>(cell),
                                        static_cast<uint8_t>(count)};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A retry starts from a resynchronised line, while the first attempt uses the line as it
        // finds it.
        if (attempt > 0) port->Resync();
        // Only an adapter that asks for the handshake takes a CRC-checked read.
        if (WakeAdapter(*port, HandshakeAnswerB, AnswerCheck::ArrivalAndNoError) != WakeResult::Handshaken) continue;
        uint8_t answer = 0;
        if (!SendBytes(*port, header) || !ReceiveOneChecked(*port, answer) || answer != kCrcDataReady) continue;
        // A short data read ends the call at once, with no further attempts.
        if (!ReceiveAll(*port, received)) {
            port->Resync();
            return false;
        }
        // The block passes when the CRC over the data and its trailing check bytes comes out 0.
        // Any other value falls through to the next attempt.
        if (CalcCrc16Block(received.data(), static_cast<int>(received.size())) == 0) {
            std::copy_n(received.begin(), count, buffer.begin());
            return true;
        }
    }
    // After three attempts without a match the caller's buffer is untouched.
    return false;
}

// Maps the adapter's status codes 1 to 8, 10 and 11 to Russian messages; 9 and any other code give
// nullptr.
const char* AdapterErrorText(int status) {
    switch (status) {
        case 1: return "Ошибка в передаче кода ОК.";
        case 2: return "Ошибка в приеме адаптером Типа устройства.";
        case 3: return "Ошибка в приеме адаптером Адреса устройства.";
        case 4: return "Ошибка в приеме адаптером Старшего адреса ячейки.";
        case 5: return "Ошибка в приеме адаптером Младшего адреса ячейки.";
        case 6: return "Ошибка в приеме адаптером Количества байтов в блоке.";
        case 7: return "Линия занята.";
        case 8: return "Устройство не ответило.";
        case 10: return "Ошибка в приеме адаптером Старшего адреса ячейки удаленного устройства.";
        case 11: return "Ошибка в приеме адаптером Младшего адреса ячейки удаленного устройства.";
        default: return nullptr;
    }
}
