/*
 * Plays the device's side of an archive exchange for the simulator. ServeArchiveCommand answers a
 * status byte after checking a status fault, the device number and clear commands and the store's
 * archive, then hands the records to StreamRecords, which encodes each as a block, sends it
 * through SendBlock and waits for the program's reply before the next. Exchange faults answer a
 * chosen status, cut a block short or silence it at the block whose index equals the fault's
 * count.
 */
#include "sim/archive_responder.h"

#include <optional>

namespace sim {
namespace {

std::vector<uint8_t> EndOfTransfer(BlockFormat format) {
    // The zero length has the format's length width: two bytes for Bits16, one for the others.
    return format == BlockFormat::Bits16 ? std::vector<uint8_t>{0, 0} : std::vector<uint8_t>{0};
}

// What the program answers to a block: next, stop, or a new wake.
enum class BlockReply { Next, Stop, Rewake };

BlockReply AwaitReply(Exchange& exchange) {
    auto reply = exchange.line.ReadByte(exchange.byteTimeout);
    // Silence until the byte timeout, or any byte other than next and wake, ends the transfer.
    if (!reply) return BlockReply::Stop;
    if (*reply == kNextBlock) return BlockReply::Next;
    if (*reply == kWake) return BlockReply::Rewake;
    return BlockReply::Stop;
}

bool Hits(const Exchange& exchange, FaultKind kind, size_t block) {
    // For block faults the fault's count is the index of the block it hits, the end mark being
    // index records.size().
    return exchange.Has(kind) && exchange.fault.count == block;
}

// A block that announces one byte more than follows: the record's last byte is left out, and
// the zero length that ends a transfer announces one byte that never comes.
std::vector<uint8_t> OneByteShort(std::vector<uint8_t> block, BlockFormat format) {
    if (block == EndOfTransfer(format)) {
        // Setting the first length byte to 1 announces one byte in both widths, since EncodeBlock
        // writes the low byte first.
        block[0] = 1;
        return block;
    }
    block.pop_back();
    return block;
}

// Sends block `index` of the transfer, unless a fault silences it, and waits for the answer.
// nullopt: go on with the next block.
std::optional<ExchangeEnd> SendBlock(Exchange& exchange, std::vector<uint8_t> block, size_t index,
                                     BlockFormat format) {
    // A stall sends nothing at that block and ends the exchange.
    if (Hits(exchange, FaultKind::StallBefore, index)) return ExchangeEnd::Done;
    if (Hits(exchange, FaultKind::CorruptBlock, index)) block = OneByteShort(std::move(block), format);
    if (!exchange.line.Write(block)) return ExchangeEnd::Done;
    return std::nullopt;
}

ExchangeEnd StreamRecords(Exchange& exchange, const std::vector<ArchiveRecord>& records, BlockFormat format,
                          bool endMark) {
    for (size_t index = 0; index < records.size(); ++index) {
        const ArchiveRecord& record = records[index];
        std::vector<uint8_t> block = EncodeBlock(record, format);
        if (index == 0 && exchange.Has(FaultKind::ShortData)) {
            const size_t lengthBytes = format == BlockFormat::Bits16 ? 2 : 1;
            // The length bytes stay as encoded, but only fault.count payload bytes follow: Bits8
            // with count 3 gives four bytes, and no reply is awaited.
            block.resize(std::min(block.size(), lengthBytes + exchange.fault.count));
            exchange.line.Write(block);
            return ExchangeEnd::Done;
        }
        if (const auto end = SendBlock(exchange, std::move(block), index, format)) return *end;
        // A two-part record whose second length is 0 ends the transfer, as the program takes it,
        // so no reply is awaited.
        if (format == BlockFormat::TwoPart && record.second.empty()) return ExchangeEnd::Done;
        switch (AwaitReply(exchange)) {
            case BlockReply::Next: break;
            case BlockReply::Stop: return ExchangeEnd::Done;
            case BlockReply::Rewake: return ExchangeEnd::Rewake;
        }
    }
    // The device number stream sends no zero length after its block.
    if (!endMark) return ExchangeEnd::Done;
    if (const auto end = SendBlock(exchange, EndOfTransfer(format), records.size(), format)) return *end;
    // A zero length expects no answer; one that announces a byte still waits for one.
    if (Hits(exchange, FaultKind::CorruptBlock, records.size()) && AwaitReply(exchange) == BlockReply::Rewake)
        return ExchangeEnd::Rewake;
    return ExchangeEnd::Done;
}

ExchangeEnd ServeDeviceNumber(Exchange& exchange) {
    const std::string number = exchange.store.Traits(exchange.device).deviceNumber;
    if (!exchange.line.Write({kArchiveAccepted})) return ExchangeEnd::Done;
    if (number.empty()) {
        exchange.line.Write(EndOfTransfer(BlockFormat::Bits8));
        return ExchangeEnd::Done;
    }
    ArchiveRecord block{std::vector<uint8_t>(number.begin(), number.end()), {}};
    return StreamRecords(exchange, {block}, BlockFormat::Bits8, false);
}

}  // namespace

std::vector<uint8_t> EncodeBlock(const ArchiveRecord& record, BlockFormat format) {
    std::vector<uint8_t> block;
    if (format == BlockFormat::Bits16) {
        // Bits16 writes the length low byte first.
        block.push_back(static_cast<uint8_t>(record.first.size()));
        block.push_back(static_cast<uint8_t>(record.first.size() >> 8));
    } else {
        block.push_back(static_cast<uint8_t>(record.first.size()));
    }
    block.insert(block.end(), record.first.begin(), record.first.end());
    if (format == BlockFormat::TwoPart) {
        // Two-part blocks run first length, first part, second length, second part: first {a,b}
        // and second {c} give 2 a b 1 c.
        block.push_back(static_cast<uint8_t>(record.second.size()));
        block.insert(block.end(), record.second.begin(), record.second.end());
    }
    return block;
}

ExchangeEnd ServeArchiveCommand(Exchange& exchange, uint8_t command) {
    if (exchange.Has(FaultKind::Status)) {
        exchange.line.Write({exchange.fault.value});
        return ExchangeEnd::Done;
    }
    if (command == kDeviceNumberCommand) return ServeDeviceNumber(exchange);
    // Command 7 clears only on an archiver; for other devices it is looked up as an archive like
    // any other command.
    if (command == kClearArchiverCommand && exchange.store.Traits(exchange.device).archiver) {
        exchange.store.ClearArchives(exchange.device);
        exchange.line.Write({kArchiveAccepted});
        return ExchangeEnd::Done;
    }
    const auto archive = exchange.store.ArchiveOf(exchange.device, command);
    if (!archive) {
        exchange.line.Write({kNoArchive});
        return ExchangeEnd::Done;
    }
    if (archive->records.empty()) {
        exchange.line.Write({kArchiveEmpty});
        return ExchangeEnd::Done;
    }
    if (!exchange.line.Write({kArchiveAccepted})) return ExchangeEnd::Done;
    return StreamRecords(exchange, archive->records, archive->format, true);
}

}  // namespace sim
