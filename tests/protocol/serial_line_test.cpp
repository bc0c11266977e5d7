// The data link and the archive protocol over a real serial line: the program opens the slave
// side of a pseudo-terminal as its port, a thread plays the adapter on the master side.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "ports/rs232.h"
#include "protocol/archive_protocol.h"
#include "protocol/data_link.h"
#include "protocol/link_constants.h"
#include "protocol/value_codings.h"
#include "support/pty_pair.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// One turn of the adapter: wait for what the program must send, then answer.
struct Turn {
    Bytes expect;
    Bytes reply;
};

// Plays the turns on its own thread; every wait is bounded, so it always ends.
class PtyAdapter {
public:
    PtyAdapter(PtyPair& pty, std::vector<Turn> turns)
        : thread_([this, &pty, turns = std::move(turns)] {
              for (const auto& turn : turns) {
                  Bytes got = pty.Receive(turn.expect.size(), 4s);
                  received_.push_back(got);
                  if (got != turn.expect) return;
                  pty.Send(turn.reply);
              }
          }) {}
    ~PtyAdapter() { Finish(); }
    // The bytes each turn received, once the adapter is done.
    std::vector<Bytes> Received() {
        Finish();
        return received_;
    }

private:
    void Finish() {
        if (thread_.joinable()) thread_.join();
    }

    std::vector<Bytes> received_;
    std::thread thread_;
};

std::vector<Bytes> Expected(const std::vector<Turn>& turns) {
    std::vector<Bytes> expected;
    for (const auto& turn : turns) expected.push_back(turn.expect);
    return expected;
}

const Bytes kHandshakeA{HandshakeAnswerA.begin(), HandshakeAnswerA.end()};
const Bytes kHandshakeB{HandshakeAnswerB.begin(), HandshakeAnswerB.end()};
const Bytes kResyncZeros(20, 0x00);

class SerialLine : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(line.Open(pty.SlavePath())); }

    PtyPair pty;
    RecordingUiBridge ui;
    RS232 line{9600, false};
};

TEST_F(SerialLine, ReadsCellsThroughTheAdapter) {
    const std::vector<Turn> turns{
        {{0x80}, {0xDD}},
        {kHandshakeA, {}},
        {{0x02}, {0x01}},
        {{0xE1, 0x0C, 0x00, 0x20, 0x04}, {0x00, 0x82, 0x20, 0x00, 0x00, 0x77}},
    };
    PtyAdapter adapter(pty, turns);
    std::array<uint8_t, 4> cells{};
    EXPECT_TRUE(GetData(&line, 0xE1, 0x0C, 0x20, 4, cells));
    EXPECT_EQ(adapter.Received(), Expected(turns));
    EXPECT_EQ(
        FormatDeviceValue(DecodeDeviceValue(LoadDeviceRaw(cells.data(), cells.size()), kFormatFlo32), kFormatFlo32),
        "10");
}

TEST_F(SerialLine, CrcMismatchIsAskedAgainAfterAResync) {
    const Bytes data{0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
    const Bytes header{0x02, 0xEF, 0x0C, 0x00, 0x00, 0x01, 0x00, 0x06};
    const std::vector<Turn> turns{
        {{0x80}, {0xDD}},
        {kHandshakeB, {}},
        {header, {0x50, 0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xCD, 0xC5}},  // CRC high byte first: wrong
        {kResyncZeros, {}},
        {{0x80}, {0xDD}},
        {kHandshakeB, {}},
        {header, {0x50, 0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}},
    };
    PtyAdapter adapter(pty, turns);
    std::array<uint8_t, 6> cells{};
    EXPECT_TRUE(GetDataCrc(&line, 0xEF, 0x0C, 0x100, 6, cells));
    EXPECT_EQ(adapter.Received(), Expected(turns));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), cells.begin()));
}

TEST_F(SerialLine, ReadsTheDeviceNumberThroughTheArchiveProtocol) {
    const std::vector<Turn> turns{
        {kResyncZeros, {}},
        {{0x80}, {0x08}},
        {{kArchiveCommandDeviceNumber}, {0x01, 0x07, '1', '2', '3', '4', '5', 0x00, 0x00}},
        {{0x01}, {0x00}},
    };
    PtyAdapter adapter(pty, turns);
    ASSERT_EQ(SendArchiveCommand(&line, kArchiveCommandDeviceNumber), kArchiveAccepted);
    std::array<uint8_t, kMaxBlock8> block{};
    int length = 0;
    ASSERT_TRUE(ReadRecordBlock(&line, block, length, false));
    EXPECT_EQ(DeviceNumberText(block.data(), length), "12345");
    EXPECT_TRUE(ReadRecordBlock(&line, block, length, false));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(adapter.Received(), Expected(turns));
}

}  // namespace
