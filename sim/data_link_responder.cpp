/*
 * Serves the adapter's cell write, cell read and checked read once the command byte has arrived.
 * Each one reads a header from the line, answers with a status worked out from the header and
 * exchange.store, then moves data to or from the store. Faults set in the exchange replace the
 * ack, status, CRC or data length. Every path returns ExchangeEnd::Done, even when a line write or
 * read fails partway.
 */
#include "sim/data_link_responder.h"

#include <numeric>

#include "sim/device_values.h"

namespace sim {
namespace {

// The request as read from the wire, with the cell assembled from 2 or 4 bytes.
struct CellHeader {
    uint8_t devType = 0;
    uint8_t devAddr = 0;
    uint32_t cell = 0;
    size_t count = 0;
};

// The ack of the command; false when a fault replaced it or the line failed.
bool Acknowledge(Exchange& exchange, uint8_t ack) {
    // With a WrongAck fault, the fault value goes out in place of the ack and the exchange stops.
    if (exchange.Has(FaultKind::WrongAck)) {
        exchange.line.Write({exchange.fault.value});
        return false;
    }
    return exchange.line.Write({ack});
}

bool ReadHeader(Exchange& exchange, int cellBytes, CellHeader& header) {
    std::vector<uint8_t> bytes;
    // Reads 3 + cellBytes bytes: 5 for a 2-byte cell, 7 for a 4-byte cell. A read that times out
    // ends the exchange.
    if (!exchange.line.ReadBytes(static_cast<size_t>(3 + cellBytes), exchange.byteTimeout, bytes)) return false;
    header.devType = bytes[0];
    header.devAddr = bytes[1];
    // The cell is assembled most significant byte first: 12 34 gives 0x1234.
    for (int i = 0; i < cellBytes; ++i) header.cell = (header.cell << 8) | bytes[static_cast<size_t>(2 + i)];
    header.count = bytes.back();
    return true;
}

// The status that answers a header: the fault's, or what the memory makes of the request.
uint8_t HeaderStatus(const Exchange& exchange, const CellHeader& header) {
    // A Status fault whose value is kStatusAccepted is ignored, so the real checks still run.
    if (exchange.Has(FaultKind::Status) && exchange.fault.value != kStatusAccepted) return exchange.fault.value;
    // A zero count is rejected before memory is consulted.
    if (header.count == 0) return kStatusBadCount;
    if (!exchange.store.HasCells(exchange.device, header.devType, header.devAddr, header.cell, header.count))
        return kStatusNoUnit;
    return kStatusAccepted;
}

std::vector<uint8_t> Shortened(const Exchange& exchange, std::vector<uint8_t> bytes) {
    // Truncates only when the fault count is below the length, so a larger count leaves the data
    // whole.
    if (exchange.Has(FaultKind::ShortData) && exchange.fault.count < bytes.size()) bytes.resize(exchange.fault.count);
    return bytes;
}

}  // namespace

ExchangeEnd ServeCellWrite(Exchange& exchange) {
    CellHeader header;
    if (!Acknowledge(exchange, kAck) || !ReadHeader(exchange, 2, header)) return ExchangeEnd::Done;
    const uint8_t status = HeaderStatus(exchange, header);
    // A rejected status ends the exchange before any data is read.
    if (!exchange.line.Write({status}) || status != kStatusAccepted) return ExchangeEnd::Done;
    std::vector<uint8_t> data;
    if (!exchange.line.ReadBytes(header.count, exchange.byteTimeout, data)) return ExchangeEnd::Done;
    // Memory changes only after the full count has arrived. The result byte follows whether or not
    // that write to the line succeeds.
    exchange.store.WriteMemory(exchange.device, header.devType, header.devAddr, header.cell, data);
    exchange.line.Write({kWriteDone});
    return ExchangeEnd::Done;
}

ExchangeEnd ServeCellRead(Exchange& exchange) {
    CellHeader header;
    if (!Acknowledge(exchange, kAck) || !ReadHeader(exchange, 2, header)) return ExchangeEnd::Done;
    const uint8_t status = HeaderStatus(exchange, header);
    if (!exchange.line.Write({status}) || status != kStatusAccepted) return ExchangeEnd::Done;
    std::vector<uint8_t> data =
        *exchange.store.ReadMemory(exchange.device, header.devType, header.devAddr, header.cell, header.count);
    // The closing byte is the low 8 bits of the sum: 0x80 + 0x90 = 0x110 gives 0x10.
    const auto closing = static_cast<uint8_t>(std::accumulate(data.begin(), data.end(), 0u));
    // ShortData also drops the closing byte, so a shortened read never ends in a sum.
    if (!exchange.Has(FaultKind::NoClosingByte) && !exchange.Has(FaultKind::ShortData)) data.push_back(closing);
    exchange.line.Write(Shortened(exchange, data));
    return ExchangeEnd::Done;
}

ExchangeEnd ServeCheckedRead(Exchange& exchange) {
    CellHeader header;
    // No ack comes first here: the 7-byte header is read straight after the command.
    if (!ReadHeader(exchange, 4, header)) return ExchangeEnd::Done;
    const uint8_t status = HeaderStatus(exchange, header);
    // WrongAck is checked after the header, and its value takes the place of the 0x50 or status
    // byte.
    if (exchange.Has(FaultKind::WrongAck)) {
        exchange.line.Write({exchange.fault.value});
        return ExchangeEnd::Done;
    }
    if (status != kStatusAccepted) {
        exchange.line.Write({status});
        return ExchangeEnd::Done;
    }
    if (!exchange.line.Write({kCrcDataReady})) return ExchangeEnd::Done;
    std::vector<uint8_t> data =
        *exchange.store.ReadMemory(exchange.device, header.devType, header.devAddr, header.cell, header.count);
    // The CRC is appended low byte first. BadCrc flips all 16 bits, so the value can never match.
    uint16_t crc = Crc16Modbus(data);
    if (exchange.Has(FaultKind::BadCrc)) crc ^= 0xFFFF;
    data.push_back(static_cast<uint8_t>(crc));
    data.push_back(static_cast<uint8_t>(crc >> 8));
    // ShortData can cut into the CRC bytes as well as the data.
    exchange.line.Write(Shortened(exchange, data));
    return ExchangeEnd::Done;
}

}  // namespace sim
