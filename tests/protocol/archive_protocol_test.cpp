// The archive protocol against a scripted device: the command exchange, every kind of block,
// the early stop and the archiver's wake-up, byte for byte.

#include "protocol/archive_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "protocol/link_constants.h"
#include "scripted_port.h"

namespace {

// The resync exchange that the scripts expect before SendArchiveCommand and after most failures;
// its steps come from the scripted-port support.
const Script kResync = ResyncSteps();

// Bytes rising by one from first; the uint8_t values wrap, so Counting(256, 0) is 0 to 255 and
// Counting(1024, 0) is that run four times.
std::vector<uint8_t> Counting(int count, uint8_t first = 1) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// First is taken by value so the appended copy can be returned; gives the expected contents of a
// two-part block.
std::vector<uint8_t> Joined(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// ---- the command exchange -----------------------------------------------------------------

struct CommandCase {
    const char* name;
    // SendArchiveCommand or SendArchiveCommand2; both take the line and the command byte and
    // return a status.
    int (*send)(Port*, uint8_t);
    Script script;
    int status;
};

void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }

class ArchiveCommandScript : public testing::TestWithParam<CommandCase> {};

// Every row sends kArchiveCommandDeviceNumber, which the scripts expect on the line as the byte
// 0x08; the command exchange must never count a long time-out on the port.
TEST_P(ArchiveCommandScript, FollowsTheExchange) {
    ScriptedPort port(GetParam().script);
    EXPECT_EQ(GetParam().send(&port, kArchiveCommandDeviceNumber), GetParam().status);
    EXPECT_EQ(port.Problems(), "");
    EXPECT_EQ(port.longTimeouts, 0);
}

// The 0x80 written to wake the device before each command.
const Script kWake = Out({0x80});
const Script kCommand = Out({0x08});

// SendArchiveCommand opens with a resync and answers a handshake with A; SendArchiveCommand2 has
// no opening resync and answers with B. Status 0x01 gives 1; 0x04 gives 4 and a resync; another
// status, such as 0x02, is returned as it is, with a resync. A wake answer other than 0x08 or 0xDD
// gives 8 with no resync after it; every other failure gives 8 followed by a resync.
INSTANTIATE_TEST_SUITE_P(
    Rows, ArchiveCommandScript,
    testing::Values(
        CommandCase{"Accepted", SendArchiveCommand, kResync + kWake + In({0x08}) + kCommand + In({0x01}), 1},
        CommandCase{
            "HandshakeAnswerAThenCommandAtOnce", SendArchiveCommand,
            kResync + kWake + In({0xDD}) + Out({HandshakeAnswerA[0], HandshakeAnswerA[1]}) + kCommand + In({0x01}), 1},
        CommandCase{"SecondFormWithoutOpeningResyncAndAnswerB", SendArchiveCommand2,
                    kWake + In({0xDD}) + Out({HandshakeAnswerB[0], HandshakeAnswerB[1]}) + kCommand + In({0x01}), 1},
        CommandCase{"OtherWakeAnswerFailsWithoutClosingResync", SendArchiveCommand, kResync + kWake + In({0x07}), 8},
        CommandCase{"EmptyArchiveResyncs", SendArchiveCommand,
                    kResync + kWake + In({0x08}) + kCommand + In({0x04}) + kResync, 4},
        CommandCase{"OtherStatusIsPassedOn", SendArchiveCommand2, kWake + In({0x08}) + kCommand + In({0x02}) + kResync,
                    2},
        CommandCase{"NoWakeAnswer", SendArchiveCommand, kResync + kWake + Silent(1) + kResync, 8},
        CommandCase{"WakeNotWritten", SendArchiveCommand2, OutShort({0x80}, 0) + kResync, 8},
        CommandCase{"HandshakeWriteError", SendArchiveCommand,
                    kResync + kWake + In({0xDD}) + OutError({HandshakeAnswerA[0], HandshakeAnswerA[1]}, 5) + kResync,
                    8},
        CommandCase{"CommandNotWritten", SendArchiveCommand2, kWake + In({0x08}) + OutShort({0x08}, 0) + kResync, 8},
        CommandCase{"NoStatus", SendArchiveCommand, kResync + kWake + In({0x08}) + kCommand + Silent(1) + kResync, 8},
        // Status and wake answers count by their bytes alone, unlike the data link.
        CommandCase{"StatusCountsDespiteLineError", SendArchiveCommand2,
                    kWake + InError({0x08}, 5) + kCommand + InError({0x01}, 5), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With no line both forms return 8, so a caller sees the same code as for a failed exchange.
TEST(ArchiveCommand, WithoutALineFailsWithEight) {
    EXPECT_EQ(SendArchiveCommand(nullptr, 5), 8);
    EXPECT_EQ(SendArchiveCommand2(nullptr, 5), 8);
}

// ---- blocks --------------------------------------------------------------------------------

using BlockCall = std::function<int(Port*, std::span<uint8_t>, int&)>;

// Lets the readers that return bool share one BlockCall signature with the last-block readers,
// which return an int.
int AsInt(bool result) { return result ? 1 : 0; }

// kRecord8 and kTwoPart call the same reader and differ only in its last flag, which makes it read
// a second part and join it to the first.
const BlockCall kRecord8 = [](Port* p, std::span<uint8_t> b, int& n) { return AsInt(ReadRecordBlock(p, b, n, false)); };
const BlockCall kTwoPart = [](Port* p, std::span<uint8_t> b, int& n) { return AsInt(ReadRecordBlock(p, b, n, true)); };
const BlockCall kBlock256 = [](Port* p, std::span<uint8_t> b, int& n) { return AsInt(ReadBlock256(p, b, n)); };
const BlockCall kBlock16 = [](Port* p, std::span<uint8_t> b, int& n) { return AsInt(ReadRecordBlock16(p, b, n)); };
// The last-block readers return their int directly: 1 on success, 8 on failure.
const BlockCall kLast8 = [](Port* p, std::span<uint8_t> b, int& n) { return ReadLastBlock8(p, b, n, false); };
const BlockCall kLastTwoPart = [](Port* p, std::span<uint8_t> b, int& n) { return ReadLastBlock8(p, b, n, true); };
const BlockCall kLast16 = [](Port* p, std::span<uint8_t> b, int& n) { return ReadLastBlock16(p, b, n); };

// The 0x01 that asks the device for the next block.
const Script kNext = Out({0x01});
// The 0x08 that tells the device to stop after the last block.
const Script kStop = Out({0x08});

struct BlockCase {
    const char* name;
    BlockCall call;
    size_t bufferSize;
    Script script;
    int result;                 // true/false as 1/0 for the readers that answer 0x01; 1 or 8 for the last-block readers
    std::vector<uint8_t> data;  // the data expected at the start of the buffer, length included
};

void PrintTo(const BlockCase& row, std::ostream* out) { *out << row.name; }

class BlockScript : public testing::TestWithParam<BlockCase> {};

// The buffer is filled with 0xEE and length starts at -1, so a reader that leaves either unset is
// caught; data is compared only in rows that expect success.
TEST_P(BlockScript, FollowsTheExchange) {
    const BlockCase& row = GetParam();
    ScriptedPort port(row.script);
    std::vector<uint8_t> buffer(row.bufferSize, 0xEE);  // on the heap at its exact size: overruns are caught
    int length = -1;
    EXPECT_EQ(row.call(&port, buffer, length), row.result);
    EXPECT_EQ(port.Problems(), "");
    if (row.result == 1) {
        EXPECT_EQ(length, static_cast<int>(row.data.size()));
        EXPECT_TRUE(std::equal(row.data.begin(), row.data.end(), buffer.begin()));
    }
}

const auto kThree = std::vector<uint8_t>{0x31, 0x32, 0x33};

// A one-byte length of 0 ends a record block with success and no answer, while ReadBlock256 takes
// 0 as 256 bytes. Sixteen-bit lengths come low byte first: {0x00, 0x04} is 1024, the longest, and
// {0x01, 0x04} is 1025, which ends with no answer. A last block is answered with 0x08 instead of
// 0x01, and the result of that write is not checked. In the buffer rows the announced length is
// refused before any data is read: for example, the two parts 10 + 5 = 15 do not fit 12 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, BlockScript,
    testing::Values(
        BlockCase{"Block8Acknowledged", kRecord8, 255, In({3}) + In(kThree) + kNext, 1, kThree},
        BlockCase{"Block8LongestAcknowledged", kRecord8, 255, In({255}) + In(Counting(255)) + kNext, 1, Counting(255)},
        BlockCase{"Block8ZeroEndsWithoutAnswer", kRecord8, 255, In({0}), 1, {}},
        BlockCase{"Block8LengthMissing", kRecord8, 255, Silent(1) + kResync, 0, {}},
        BlockCase{"Block8DataShort", kRecord8, 255, In({3}) + InShort(3, {0x31}) + kResync, 0, {}},
        BlockCase{"Block8DataCountDespiteLineError", kRecord8, 255, In({3}) + InError(kThree, 5) + kNext, 1, kThree},
        BlockCase{"Block8AnswerNotWritten", kRecord8, 255, In({3}) + In(kThree) + OutShort({0x01}, 0) + kResync, 0, {}},
        BlockCase{"Block256ZeroIsTwoHundredFiftySix", kBlock256, 256, In({0}) + In(Counting(256, 0)) + kNext, 1,
                  Counting(256, 0)},
        BlockCase{"TwoPartJoinedAndAcknowledgedOnce", kTwoPart, 510,
                  In({10}) + In(Counting(10)) + In({5}) + In(Counting(5, 0x81)) + kNext, 1,
                  Joined(Counting(10), Counting(5, 0x81))},
        BlockCase{"TwoPartWithoutSecondPartNotAcknowledged", kTwoPart, 510, In({10}) + In(Counting(10)) + In({0}), 1,
                  Counting(10)},
        BlockCase{"TwoPartLongestBothParts", kTwoPart, 510,
                  In({255}) + In(Counting(255)) + In({255}) + In(Counting(255)) + kNext, 1,
                  Joined(Counting(255), Counting(255))},
        BlockCase{
            "TwoPartSecondLengthMissing", kTwoPart, 510, In({10}) + In(Counting(10)) + Silent(1) + kResync, 0, {}},
        BlockCase{"Block16LowByteFirst", kBlock16, 1024, In({3, 0}) + In(kThree) + kNext, 1, kThree},
        BlockCase{"Block16Longest", kBlock16, 1024, In({0x00, 0x04}) + In(Counting(1024, 0)) + kNext, 1,
                  Counting(1024, 0)},
        BlockCase{"Block16AboveLongestEndsWithoutAnswer", kBlock16, 1024, In({0x01, 0x04}), 1, {}},
        BlockCase{"Block16ZeroEnds", kBlock16, 1024, In({0, 0}), 1, {}},
        BlockCase{"Block16LengthShort", kBlock16, 1024, InShort(2, {3}) + kResync, 0, {}},
        BlockCase{"Block16DataShort", kBlock16, 1024, In({3, 0}) + InShort(3, {1, 2}) + kResync, 0, {}},
        BlockCase{"LastBlock8AnsweredWithStop", kLast8, 255, In({3}) + In(kThree) + kStop, 1, kThree},
        BlockCase{"LastBlock8StopNotChecked", kLast8, 255, In({3}) + In(kThree) + OutError({0x08}, 5), 1, kThree},
        BlockCase{"LastBlock8ZeroWritesNothing", kLast8, 255, In({0}), 1, {}},
        BlockCase{"LastBlock8ZeroIsNotTwoHundredFiftySix", kLast8, 256, In({0}), 1, {}},
        BlockCase{"LastBlock8Short", kLast8, 255, In({3}) + InShort(3, {}) + kResync, 8, {}},
        BlockCase{"LastTwoPartStopAfterSecondPart",
                  kLastTwoPart,
                  510,
                  In({2}) + In({7, 8}) + In({1}) + In({9}) + kStop,
                  1,
                  {7, 8, 9}},
        BlockCase{"LastTwoPartWithoutSecondPart", kLastTwoPart, 510, In({2}) + In({7, 8}) + In({0}), 1, {7, 8}},
        BlockCase{"LastBlock16AnsweredWithStop", kLast16, 1024, In({3, 0}) + In(kThree) + kStop, 1, kThree},
        BlockCase{"LastBlock16AboveLongestWritesNothing", kLast16, 1024, In({0xFF, 0xFF}), 1, {}},
        BlockCase{"LastBlock16LengthMissing", kLast16, 1024, Silent(2) + kResync, 8, {}},
        // Whatever length the device announces, nothing lands past the caller's buffer.
        BlockCase{"Block8LongerThanBufferRefused", kRecord8, 4, In({5}) + kResync, 0, {}},
        BlockCase{"Block256LongerThanBufferRefused", kBlock256, 255, In({0}) + kResync, 0, {}},
        BlockCase{
            "TwoPartLongerThanBufferRefused", kTwoPart, 12, In({10}) + In(Counting(10)) + In({5}) + kResync, 0, {}},
        BlockCase{"Block16LongerThanBufferRefused", kBlock16, 100, In({200, 0}) + kResync, 0, {}},
        BlockCase{"LastBlock16LongerThanBufferRefused", kLast16, 100, In({0x00, 0x04}) + kResync, 8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Called directly with no line: the bool readers return false and the last-block readers return 8.
TEST(ArchiveBlocks, WithoutALineFail) {
    std::vector<uint8_t> buffer(1024);
    int length = 0;
    EXPECT_FALSE(ReadBlock8(nullptr, buffer, length, false, false));
    EXPECT_FALSE(ReadBlock16(nullptr, buffer, length));
    EXPECT_EQ(ReadLastBlock8(nullptr, buffer, length, false), 8);
    EXPECT_EQ(ReadLastBlock16(nullptr, buffer, length), 8);
}

// A whole transfer: the command, records newest first, each asked for with 0x01, and the
// early stop that ends it.
TEST(ArchiveBlocks, TransferEndsEarlyWithTheStopByte) {
    // Resync and wake, the days command accepted with 0x01, then a two-byte block asked past with
    // 0x01, and a second two-byte block answered with the stop byte.
    ScriptedPort port(kResync + kWake + In({0x08}) + Out({kArchiveCommandDays}) + In({0x01}) + In({2}) +
                      In({0x10, 0x11}) + kNext + In({2}) + In({0x20, 0x21}) + kStop);
    ASSERT_EQ(SendArchiveCommand(&port, kArchiveCommandDays), kArchiveAccepted);
    std::vector<uint8_t> buffer(255);
    int length = 0;
    ASSERT_TRUE(ReadRecordBlock(&port, buffer, length, false));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + length), (std::vector<uint8_t>{0x10, 0x11}));
    // The reader is chosen by the caller: reading this block as the last one is what sends the
    // stop byte.
    EXPECT_EQ(ReadLastBlock8(&port, buffer, length, false), kArchiveAccepted);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + length), (std::vector<uint8_t>{0x20, 0x21}));
    EXPECT_EQ(port.Problems(), "");
}

// ---- the archiver's wake-up -----------------------------------------------------------------

TEST(WaitArchiverReady, AnswersTheAnnouncementWithinThreeReads) {
    struct Row {
        const char* name;
        Script script;
        bool ready;
    };
    // WaitArchiverReady reads at most three bytes looking for 0x80 and answers it with
    // ArchiverReadyAnswer; whether that answer is written is not checked. Three other bytes or
    // three silent reads give false, and the script allows no fourth read.
    const Row rows[] = {
        {"at once", In({0x80}) + Out({ArchiverReadyAnswer}), true},
        {"after two other bytes", In({0x00}) + In({0x00}) + In({0x80}) + Out({ArchiverReadyAnswer}), true},
        {"answer not checked", In({0x80}) + OutShort({ArchiverReadyAnswer}, 0), true},
        {"three other bytes: no fourth read", In({0x00}) + In({0x00}) + In({0x00}), false},
        {"silent line", Silent(1) + Silent(1) + Silent(1), false},
    };
    // Each row gets a fresh port, so one row's steps cannot leak into the next.
    for (const auto& row : rows) {
        ScriptedPort port(row.script);
        EXPECT_EQ(WaitArchiverReady(&port), row.ready) << row.name;
        EXPECT_EQ(port.Problems(), "") << row.name;
    }
    // With no line there is nothing to read, and the result is false.
    EXPECT_FALSE(WaitArchiverReady(nullptr));
}

}  // namespace
