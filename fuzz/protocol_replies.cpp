// Arbitrary device answers through the data link, the archive commands and the block readers:
// whatever a device sends, nothing is read or written outside a buffer, every call returns,
// and a reported block length fits the buffer it was read into.
//
// Input: byte 0 picks the exchanges and buffer sizes, byte 1 a byte count, byte 2 a cell; the
// rest is the byte stream the device sends. Writes always succeed; reads take from the stream
// and come back short once it is used up, as a silent line would.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ports/port.h"
#include "protocol/archive_protocol.h"
#include "protocol/data_link.h"
#include "protocol/value_codings.h"

namespace {

class MemoryPort final : public Port {
public:
    MemoryPort(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Open(const std::string&) override { return true; }
    void Read(uint8_t* buffer, unsigned count, unsigned& got) override {
        got = static_cast<unsigned>(std::min<size_t>(count, size_ - position_));
        std::memcpy(buffer, data_ + position_, got);
        position_ += got;
    }
    void Write(const uint8_t* buffer, unsigned count, unsigned& put) override {
        for (unsigned i = 0; i < count; ++i) sink_ += buffer[i];  // touches every byte the program hands over
        put = count;
    }
    // The line's own resync sleeps 100 ms; here only its bytes matter.
    void Resync() override {
        static constexpr uint8_t kZeros[20] = {};
        unsigned put = 0;
        Write(kZeros, sizeof kZeros, put);
    }
    bool Exhausted() const { return position_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    unsigned sink_ = 0;
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The buffer a reader gets: the size the protocol promises, or a smaller one to show that a
// long block is refused rather than written past the end.
std::vector<uint8_t> BlockBuffer(size_t promised, bool small, uint8_t shrink) {
    return std::vector<uint8_t>(small ? promised * shrink / 256 : promised);
}

void ReadBlocks(MemoryPort& port, uint8_t mode, uint8_t shrink) {
    const bool small = (mode & 0x40) != 0;
    for (unsigned turn = 0; turn < 4096 && !port.Exhausted(); ++turn) {
        int length = -1;
        switch ((mode + turn) % 7) {
            case 0: {
                auto buffer = BlockBuffer(kMaxBlock8, small, shrink);
                if (ReadRecordBlock(&port, buffer, length, false))
                    Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            case 1: {
                auto buffer = BlockBuffer(kMaxTwoPartBlock, small, shrink);
                if (ReadRecordBlock(&port, buffer, length, true)) Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            case 2: {
                auto buffer = BlockBuffer(kMaxBlock256, small, shrink);
                if (ReadBlock256(&port, buffer, length)) Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            case 3: {
                auto buffer = BlockBuffer(kMaxBlock16, small, shrink);
                if (ReadRecordBlock16(&port, buffer, length)) Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            case 4: {
                auto buffer = BlockBuffer(kMaxBlock8, small, shrink);
                if (ReadLastBlock8(&port, buffer, length, false) == 1)
                    Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            case 5: {
                auto buffer = BlockBuffer(kMaxTwoPartBlock, small, shrink);
                if (ReadLastBlock8(&port, buffer, length, true) == 1)
                    Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
            default: {
                auto buffer = BlockBuffer(kMaxBlock16, small, shrink);
                if (ReadLastBlock16(&port, buffer, length) == 1) Check(length >= 0 && size_t(length) <= buffer.size());
                break;
            }
        }
    }
}

void DecodeEverything(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        const uint32_t raw = LoadDeviceRaw(data + i, size - i);
        for (int format = 0; format <= 6; ++format) (void)FormatDeviceValue(DecodeDeviceValue(raw, format), format);
        (void)FormatFloatFixed(data[i] % 20 - 1, std::bit_cast<float>(raw));
    }
    (void)CalcCrc16Block(data, static_cast<int>(size));
    (void)DeviceNumberText(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const int count = data[1] + ((mode & 0x80) ? 1 : 0);  // 0 to 256, so refused counts are tried too
    const int cell = data[2];
    MemoryPort port(data + 3, size - 3);
    // Exactly count bytes on the heap, so any access past them is caught.
    std::vector<uint8_t> buffer(static_cast<size_t>(count), 0xA5);
    switch (mode % 5) {
        case 0:
            GetData(&port, 0xE1, 0x0C, cell, count, buffer);
            GetDataCrc(&port, 0xEF, 0x0C, static_cast<uint32_t>(cell), count, buffer);
            break;
        case 1:
            SetData(&port, 0x00, 0x0C, cell, buffer, count);
            SetDataValue(&port, 0x85, 0x50, cell, 0x01020304, count % 6);
            break;
        case 2:
            if (SendArchiveCommand(&port, kArchiveCommandHours) == kArchiveAccepted) ReadBlocks(port, mode, data[1]);
            break;
        case 3:
            if (SendArchiveCommand2(&port, kArchiveCommandMonths) == kArchiveAccepted) ReadBlocks(port, mode, data[1]);
            break;
        default:
            if (WaitArchiverReady(&port)) ReadBlocks(port, mode, data[1]);
            break;
    }
    ReadBlocks(port, mode, data[1]);
    DecodeEverything(data + 3, std::min<size_t>(size - 3, 16));
    return 0;
}
