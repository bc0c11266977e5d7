// The device protocol against the simulated equipment over real lines: the serial line on a
// pseudo-terminal and the TCP line on loopback. The simulator keys its memory by the cell as
// sent, so an addressing mistake reads nothing rather than the right value by accident.

#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "protocol/archive_protocol.h"
#include "protocol/data_link.h"
#include "protocol/gateway.h"
#include "protocol/link_constants.h"
#include "protocol/read_status.h"
#include "protocol/value_codings.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_line.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds one meter whose memory holds four cells, each keyed by bank, page and cell number exactly
// as the program must send them. The six bytes at 0x00010000 are the block whose CRC-16 the value
// coding tests give as 0xCDC5.
sim::DeviceDescription Meter(uint8_t wakeAnswer) {
    sim::DeviceDescription meter;
    meter.series = "JW";
    meter.wakeAnswer = wakeAnswer;
    meter.deviceNumber = "12345";
    meter.PutBytes(0x40, 0x68, 0x0001, {0x30, 0x12});              // clock: cell as it is
    meter.PutBytes(0x00, 0x0C, 0x8010, {0x82, 0x20, 0x00, 0x00});  // plain memory: cell + 0x8000
    meter.PutBytes(0x87, 0x50, 0x0000, {0x01});                    // settings chip: cell as it is
    meter.PutBytes(0xEF, 0x0C, 0x00010000, {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A});
    return meter;
}

// Each test runs once per LineKind, which is given at instantiation below, and reaches the
// simulated device only through the Port that Connect returns.
class OverRealLines : public testing::TestWithParam<LineKind> {
protected:
    // Starts the device and opens the program's line to it.
    std::unique_ptr<Port> Connect(sim::Simulator& device) { return ConnectTo(device, GetParam(), 9600); }

    RecordingUiBridge ui;
};

TEST_P(OverRealLines, ReadsAndWritesCellsWithTheAddressingRule) {
    sim::Simulator device(Meter(0xDD), Patience());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();

    std::array<uint8_t, 4> flow{};
    // The four bytes sit at 0x8010, so the read finds them only if the program adds 0x8000 to cell
    // 0x0010 for this bank. Traced through: 0x82 0x20 0x00 0x00 becomes the single pattern
    // 0x41200000, which FLO32 formats as "10".
    ASSERT_TRUE(GetData(line.get(), 0x00, 0x0C, 0x0010, 4, flow)) << device.Log().Dump();
    const uint32_t raw = LoadDeviceRaw(flow.data(), flow.size());
    EXPECT_EQ(FormatDeviceValue(DecodeDeviceValue(raw, kFormatFlo32), kFormatFlo32), "10");

    std::array<uint8_t, 2> clock{};
    // The clock cell is sent unchanged as 1. Its packed BCD bytes 0x30 and 0x12 read as 30 and 12.
    ASSERT_TRUE(GetData(line.get(), 0x40, 0x68, 1, 2, clock));
    EXPECT_EQ(BcdToInt(clock[0]), 30);
    EXPECT_EQ(BcdToInt(clock[1]), 12);

    // The value 0x01FE is written with length 1, so only the low byte 0xFE lands in the one-byte
    // settings cell. The map lookup checks the cell exactly as it was sent.
    ASSERT_TRUE(SetDataValue(line.get(), 0x87, 0x50, 0, 0x01FE, 1));
    EXPECT_EQ(device.Device().memory.at({0x87, 0x50, 0x0000}), 0xFE);

    std::array<uint8_t, 6> checked{};
    // The 32-bit cell number must reach the device whole for all six bytes to come back.
    ASSERT_TRUE(GetDataCrc(line.get(), 0xEF, 0x0C, 0x00010000, 6, checked));
    EXPECT_EQ(checked, (std::array<uint8_t, 6>{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}));
}

TEST_P(OverRealLines, RecoversFromABadCrcAndGivesUpOnABusyLine) {
    sim::Simulator device(Meter(0xDD), Patience());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();

    // One bad check is queued for the next answer. The read is still expected to succeed, so the
    // program must ask again and take the repeated answer.
    device.Faults().Push(sim::Fault::BadCrc());
    std::array<uint8_t, 6> checked{};
    EXPECT_TRUE(GetDataCrc(line.get(), 0xEF, 0x0C, 0x00010000, 6, checked)) << device.Log().Dump();
    EXPECT_EQ(checked[5], 0x0A);

    // The log is cleared so that the count below covers only this clock read.
    device.Log().Clear();
    // Three status 7 answers are queued. The read must fail with exactly three 0x80 bytes received
    // by the device, and then leave the line usable for the next exchange.
    device.Faults().Push(sim::Fault::Status(7), 3);
    std::array<uint8_t, 2> clock{};
    EXPECT_FALSE(GetData(line.get(), 0x40, 0x68, 1, 2, clock));
    const Bytes sent = device.Log().Received();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), uint8_t{0x80}), 3) << device.Log().Dump();
    // The line is left in step: the next exchange works.
    EXPECT_TRUE(GetData(line.get(), 0x40, 0x68, 1, 2, clock));
}

TEST_P(OverRealLines, ReadsArchivesInEveryBlockFormatAndStopsEarly) {
    sim::DeviceDescription meter = Meter(0x08);
    // 700 bytes is more than one byte can count, so the month archive's Bits16 blocks must carry
    // the record whole.
    const Bytes big(700, 0x5A);
    // Each record is a pair of a first and a second part. The hour archive's single TwoPart record
    // {1,2} plus {3} is read back below as one block {1,2,3} when the flag is true.
    meter.archives[kArchiveCommandDays] = {sim::BlockFormat::Bits8, {{{1, 2, 3}, {}}, {{4, 5}, {}}}};
    meter.archives[kArchiveCommandHours] = {sim::BlockFormat::TwoPart, {{{1, 2}, {3}}}};
    meter.archives[kArchiveCommandMonths] = {sim::BlockFormat::Bits16, {{big, {}}, {{7}, {}}, {{8}, {}}}};
    sim::Simulator device(meter, Patience());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();
    // One buffer of the largest 16-bit block size is reused by every read. Each read sets length
    // to the bytes it filled.
    std::vector<uint8_t> buffer(kMaxBlock16);
    int length = -1;

    ASSERT_EQ(SendArchiveCommand(line.get(), kArchiveCommandDeviceNumber), kArchiveAccepted);
    ASSERT_TRUE(ReadRecordBlock(line.get(), buffer, length, false));
    EXPECT_EQ(DeviceNumberText(buffer.data(), length), "12345");

    // The whole day archive, newest first, to its zero length.
    ASSERT_EQ(SendArchiveCommand(line.get(), kArchiveCommandDays), kArchiveAccepted);
    std::vector<Bytes> records;
    // The loop ends on a failed read or on a block of length 0. The records must arrive in the
    // order the description lists them.
    while (ReadRecordBlock(line.get(), buffer, length, false) && length > 0) {
        records.emplace_back(buffer.begin(), buffer.begin() + length);
    }
    EXPECT_EQ(records, (std::vector<Bytes>{{1, 2, 3}, {4, 5}}));

    ASSERT_EQ(SendArchiveCommand2(line.get(), kArchiveCommandHours), kArchiveAccepted);
    ASSERT_TRUE(ReadRecordBlock(line.get(), buffer, length, true));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), (Bytes{1, 2, 3}));

    // Two records of the month archive, the second answered with the stop byte.
    ASSERT_EQ(SendArchiveCommand(line.get(), kArchiveCommandMonths), kArchiveAccepted) << device.Log().Dump();
    ASSERT_TRUE(ReadRecordBlock16(line.get(), buffer, length));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), big);
    // The last-block read takes record {7} and must still report acceptance, so the third record
    // {8} is never sent.
    EXPECT_EQ(ReadLastBlock16(line.get(), buffer, length), kArchiveAccepted);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + length), Bytes{7});
    // The device sends nothing more for it, and takes the next command.
    EXPECT_EQ(SendArchiveCommand(line.get(), kArchiveCommandDeviceNumber), kArchiveAccepted) << device.Log().Dump();
}

TEST_P(OverRealLines, GatewaySelectsTheDeviceBehindIt) {
    // Two meters share one line behind gateway numbers 3 and 200. The second gets its own clock
    // bytes, so a read of the clock shows which meter answered.
    sim::DeviceDescription first = Meter(0x08), second = Meter(0x08);
    first.gatewayNumber = 3;
    second.gatewayNumber = 200;
    second.PutBytes(0x40, 0x68, 0x0001, {0x45, 0x59});
    sim::Simulator device(std::vector<sim::DeviceDescription>{first, second}, Patience());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();
    std::vector<int> reported;
    // Selecting 200 must end in kStatusDevice, with the callback reporting kStatusGateway exactly
    // once. 0ms is passed as the handshake's duration argument.
    EXPECT_EQ(GatewayHandshake(
                  *line, 200, [&](int code) { reported.push_back(code); }, 0ms),
              kStatusDevice)
        << device.Log().Dump();
    EXPECT_EQ(reported, std::vector<int>{kStatusGateway});
    std::array<uint8_t, 2> clock{};
    ASSERT_TRUE(GetData(line.get(), 0x40, 0x68, 1, 2, clock));
    EXPECT_EQ(clock, (std::array<uint8_t, 2>{0x45, 0x59}));
}

TEST_P(OverRealLines, GatewayEchoingTheRequestIsNotFound) {
    sim::DeviceDescription meter = Meter(0x08);
    meter.gatewayNumber = 5;
    sim::Simulator device(std::vector<sim::DeviceDescription>{meter}, Patience());
    device.Faults().Push(sim::Fault::GatewayEcho());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();
    EXPECT_EQ(GatewayHandshake(*line, 5, nullptr, 0ms), kStatusGatewayNotFound) << device.Log().Dump();
    // The device must have received only 0x24 followed by the requested number 5, so nothing more
    // is sent after the echo.
    EXPECT_EQ(device.Log().Received(), (Bytes{0x24, 0x05}));
}

TEST_P(OverRealLines, ArchiverIsAnsweredWhenItAnnouncesItself) {
    sim::DeviceDescription archiver;
    archiver.series = "archiver";
    archiver.MakeArchiver(0x0102, 0x01);
    archiver.announcePeriod = 200ms;
    sim::Simulator device(archiver, Patience());
    auto line = Connect(device);
    ASSERT_TRUE(line) << device.Error();
    // The archiver announces itself every 200ms. The log must then show one byte sent toward the
    // device within 2s, and that byte must be ArchiverReadyAnswer alone.
    EXPECT_TRUE(WaitArchiverReady(line.get()));
    EXPECT_TRUE(device.Log().WaitForCount(sim::Direction::ToDevice, 1, 2s));
    EXPECT_EQ(device.Log().Received(), Bytes{ArchiverReadyAnswer});
    std::array<uint8_t, 1> flag{};
    // Reading 0x01 from settings cell 0 shows that ordinary reads work once the announcement has
    // been answered.
    ASSERT_TRUE(GetData(line.get(), 0x87, 0x50, 0, 1, flag)) << device.Log().Dump();
    EXPECT_EQ(flag[0], 0x01);
}

// The name generator gives each test a Serial or Tcp suffix, so a failure names its line.
INSTANTIATE_TEST_SUITE_P(Lines, OverRealLines, testing::Values(LineKind::Serial, LineKind::Tcp),
                         [](const auto& info) { return info.param == LineKind::Serial ? "Serial" : "Tcp"; });

}  // namespace
