// The adapter data link against a scripted adapter: every byte each way, and when the line is
// resynchronised, for each way an exchange can go wrong.

#include "protocol/data_link.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "protocol/link_constants.h"
#include "scripted_port.h"

namespace {

// Scripts join with + and run in order: Out pieces are bytes the link must write and In pieces are
// bytes the scripted adapter returns. kResync is the expected resynchronisation exchange, so each
// row shows exactly when the link resynchronises.
const Script kResync = ResyncSteps();
const Script kWake = Out({0x80});
const Script kReady = In({0x08});
const Script kAskHandshake = In({0xDD});
// These are the two two-byte handshake answers from link_constants. GetData and SetData answer the
// handshake request with A, and GetDataCrc answers it with B.
const Script kHandshakeA = Out({HandshakeAnswerA[0], HandshakeAnswerA[1]});
const Script kHandshakeB = Out({HandshakeAnswerB[0], HandshakeAnswerB[1]});
const Script kAck = In({0x01});
const Script kAccepted = In({0x00});

// One table row: a name (used as the test name and when printing), the whole expected exchange,
// and the value the call must return.
struct LinkCase {
    const char* name;
    Script script;
    bool result;
};

// Prints a failing row by its name instead of dumping the script's bytes.
void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.name; }

// ---- GetData: clock chip (no cell offset), cell 1, two bytes --------------------------------

const Script kReadCommand = Out({0x02}) + kAck;
// The header for GetData(0x40, 0x68, 1, 2) is type, address, the cell high byte first and the
// count. Cell 1 goes out as 0x00 0x01 with no 0x8000 offset because type 0x40 has bit 6 set.
const Script kReadHeader = Out({0x40, 0x68, 0x00, 0x01, 0x02});
// One complete attempt, from the wake byte to the adapter's 0x00 accept status. Every retry in the
// rows below replays it from the wake byte.
const Script kReadAttempt = kWake + kReady + kReadCommand + kReadHeader + kAccepted;
// After the data the link reads one more byte. Here it is 0x5C and in LargestCountGoesOutAsOneByte
// it is 0x00, and both reads succeed, so its value is not checked, only its arrival.
const Script kReadData = In({0xAA, 0xBB}) + In({0x5C});

class GetDataScript : public testing::TestWithParam<LinkCase> {};

TEST_P(GetDataScript, FollowsTheExchange) {
    // Problems() collects every deviation from the script, so an empty string means the link wrote
    // exactly the expected bytes in order.
    ScriptedPort port(GetParam().script);
    // The buffer starts zeroed, so the 0xAA 0xBB check passes only if the received data were
    // copied in.
    std::array<uint8_t, 2> buffer{};
    EXPECT_EQ(GetData(&port, 0x40, 0x68, 1, 2, buffer), GetParam().result);
    EXPECT_EQ(port.Problems(), "");
    if (GetParam().result) {
        EXPECT_EQ(buffer, (std::array<uint8_t, 2>{0xAA, 0xBB}));
    }
    // GetData and SetData must use the port's long timeout at least once. The GetDataCrc rows
    // require that they never do.
    EXPECT_GE(port.longTimeouts, 1);
}

// Failures up to the accept status (a short or failed wake write, no or another wake answer, a
// wrong acknowledgement, a line error on the status, a refused header 0x07) resync and retry from
// the wake, for at most three attempts, followed by one further resync before returning false.
// Failures while receiving the data resync once and give up. When the wake answer asks for the
// handshake, answer A is followed by the command with no ready byte awaited.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetDataScript,
    testing::Values(
        LinkCase{"ReadyAdapter", kReadAttempt + kReadData, true},
        LinkCase{"HandshakeAnswerThenCommandAtOnce",
                 kWake + kAskHandshake + kHandshakeA + kReadCommand + kReadHeader + kAccepted + kReadData, true},
        LinkCase{"WakeNotWrittenResyncsAndRetries", OutShort({0x80}, 0) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"WakeWriteErrorResyncsAndRetries", OutError({0x80}, 5) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"NoWakeAnswerResyncsAndRetries", kWake + Silent(1) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"OtherWakeAnswerResyncsAndRetries", kWake + In({0x07}) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"WrongAcknowledgementResyncsAndRetries",
                 kWake + kReady + Out({0x02}) + In({0x02}) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"StatusWithLineErrorResyncsAndRetries",
                 kWake + kReady + kReadCommand + kReadHeader + InError({0x00}, 5) + kResync + kReadAttempt + kReadData,
                 true},
        LinkCase{"RefusedHeaderResyncsAndRetries",
                 kWake + kReady + kReadCommand + kReadHeader + In({0x07}) + kResync + kReadAttempt + kReadData, true},
        LinkCase{"ThreeOtherWakeAnswersFailAfterThreeWakes", Repeat(kWake + In({0x07}) + kResync, 3) + kResync, false},
        LinkCase{"LineBusyEveryTimeFailsAfterThreeHeaders",
                 Repeat(kWake + kReady + kReadCommand + kReadHeader + In({0x07}) + kResync, 3) + kResync, false},
        LinkCase{"ShortDataFailsWithoutRetry", kReadAttempt + InShort(2, {0xAA}) + kResync, false},
        LinkCase{"DataWithLineErrorFailsWithoutRetry", kReadAttempt + InError({0xAA, 0xBB}, 5) + kResync, false},
        LinkCase{"MissingClosingByteFailsWithoutRetry", kReadAttempt + In({0xAA, 0xBB}) + Silent(1) + kResync, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SetData: processor RAM at 0x0C behind a plain type (cell offset 0x8000), cell 0x0010 ----

const Script kWriteCommand = Out({0x01}) + kAck;
// SetData(0x00, 0x0C, 0x0010): type 0x00 has neither bit 5 nor bit 6, so 0x8000 is added and cell
// 0x0010 goes out as 0x80 0x10, then count 2.
const Script kWriteHeader = Out({0x00, 0x0C, 0x80, 0x10, 0x02});
const Script kWriteAttempt = kWake + kReady + kWriteCommand + kWriteHeader + kAccepted;
// The written data are answered by one status byte. 0x00 succeeds, and
// DataRefusedFailsWithoutRetry shows that 0x02 fails.
const Script kWriteData = Out({0x11, 0x22}) + In({0x00});

class SetDataScript : public testing::TestWithParam<LinkCase> {};

TEST_P(SetDataScript, FollowsTheExchange) {
    ScriptedPort port(GetParam().script);
    const std::array<uint8_t, 2> data{0x11, 0x22};
    // Unlike GetData, SetData takes the data span before the count.
    EXPECT_EQ(SetData(&port, 0x00, 0x0C, 0x0010, data, 2), GetParam().result);
    EXPECT_EQ(port.Problems(), "");
    EXPECT_GE(port.longTimeouts, 1);
}

// SetData differs from GetData in two cases: another wake answer and a refused header (0x07) retry
// straight from the wake byte without resyncing. A missing wake answer, a short handshake write
// and a wrong acknowledgement still resync. Either way, after the third failed attempt one resync
// precedes the false result, and a failure after the data are sent resyncs once without retry.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetDataScript,
    testing::Values(
        LinkCase{"ReadyAdapter", kWriteAttempt + kWriteData, true},
        LinkCase{"HandshakeAnswerThenCommandAtOnce",
                 kWake + kAskHandshake + kHandshakeA + kWriteCommand + kWriteHeader + kAccepted + kWriteData, true},
        LinkCase{"NoWakeAnswerResyncsAndRetries", kWake + Silent(1) + kResync + kWriteAttempt + kWriteData, true},
        LinkCase{"OtherWakeAnswerRetriesWithoutResync", kWake + In({0x07}) + kWriteAttempt + kWriteData, true},
        LinkCase{"HandshakeNotWrittenResyncsAndRetries",
                 kWake + kAskHandshake + OutShort({HandshakeAnswerA[0], HandshakeAnswerA[1]}, 1) + kResync +
                     kWriteAttempt + kWriteData,
                 true},
        LinkCase{"WrongAcknowledgementResyncsAndRetries",
                 kWake + kReady + Out({0x01}) + In({0x00}) + kResync + kWriteAttempt + kWriteData, true},
        LinkCase{"RefusedHeaderRetriesWithoutResync",
                 kWake + kReady + kWriteCommand + kWriteHeader + In({0x07}) + kWriteAttempt + kWriteData, true},
        LinkCase{"ThreeOtherWakeAnswersFailAfterThreeWakes", Repeat(kWake + In({0x07}), 3) + kResync, false},
        LinkCase{"LineBusyEveryTimeFailsAfterThreeHeaders",
                 Repeat(kWake + kReady + kWriteCommand + kWriteHeader + In({0x07}), 3) + kResync, false},
        LinkCase{"ThreeBrokenAttemptsResyncEachAndOnceMore", Repeat(kWake + Silent(1) + kResync, 3) + kResync, false},
        LinkCase{"DataNotWrittenFailsWithoutRetry", kWriteAttempt + OutShort({0x11, 0x22}, 1) + kResync, false},
        LinkCase{"DataRefusedFailsWithoutRetry", kWriteAttempt + Out({0x11, 0x22}) + In({0x02}) + kResync, false},
        LinkCase{"NoAnswerToDataFailsWithoutRetry", kWriteAttempt + Out({0x11, 0x22}) + Silent(1) + kResync, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- GetDataCrc: 32-bit cell, nine bytes checked by a CRC ----------------------------------

// "123456789" and its CRC-16/MODBUS, 0x4B37, low byte first (the catalogue check value).
const std::vector<uint8_t> kCheckData{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
// The CRC read is wake, handshake request, answer B, then eight bytes: command 0x02, type,
// address, cell 0x01020304 high byte first, and count 9, with no acknowledgement read after the
// command byte.
const Script kCrcRequest = kWake + kAskHandshake + kHandshakeB + Out({0x02, 0xEF, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x09});
// The ready byte this path waits for. OtherReadyByteRetriesWithResync shows that 0x51 instead
// leads to a resync and a new attempt.
const Script kCrcReady = In({0x50});
// Nine data bytes followed by CRC 0x4B37 sent as 0x37 then 0x4B.
const Script kGoodBlock = In({'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x37, 0x4B});
const Script kBadBlock = In({'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x4B, 0x37});  // CRC high byte first

class GetDataCrcScript : public testing::TestWithParam<LinkCase> {};

TEST_P(GetDataCrcScript, FollowsTheExchange) {
    ScriptedPort port(GetParam().script);
    // Filled with 0xEE so the check below proves that a rejected or failed block leaves the
    // caller's buffer untouched. In WrongCrcRetriesWithResync only the second, checked block
    // lands.
    std::vector<uint8_t> buffer(9, 0xEE);
    EXPECT_EQ(GetDataCrc(&port, 0xEF, 0x0C, 0x01020304, 9, buffer), GetParam().result);
    EXPECT_EQ(port.Problems(), "");
    EXPECT_EQ(buffer, GetParam().result ? kCheckData : std::vector<uint8_t>(9, 0xEE));  // only checked data land
    // This path never uses the long timeout, unlike GetData and SetData.
    EXPECT_EQ(port.longTimeouts, 0);
}

// A bad CRC, a wake answered with the plain ready byte, another ready byte or a wake write error
// each resync and retry, up to three attempts. The third failure returns false with no closing
// resync, unlike GetData and SetData. A short block or one with a line error gives up at once
// after one resync.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetDataCrcScript,
    testing::Values(
        LinkCase{"CheckedBlock", kCrcRequest + kCrcReady + kGoodBlock, true},
        LinkCase{"WrongCrcRetriesWithResync",
                 kCrcRequest + kCrcReady + kBadBlock + kResync + kCrcRequest + kCrcReady + kGoodBlock, true},
        LinkCase{"WrongCrcThreeTimesFailsWithoutClosingResync",
                 kCrcRequest + kCrcReady + kBadBlock + kResync + kCrcRequest + kCrcReady + kBadBlock + kResync +
                     kCrcRequest + kCrcReady + kBadBlock,
                 false},
        LinkCase{"ReadyAdapterIsNotEnough", kWake + kReady + kResync + kWake + kReady + kResync + kWake + kReady,
                 false},
        LinkCase{"WakeWriteErrorRetriesWithResync",
                 OutError({0x80}, 5) + kResync + kCrcRequest + kCrcReady + kGoodBlock, true},
        LinkCase{"OtherReadyByteRetriesWithResync",
                 kCrcRequest + In({0x51}) + kResync + kCrcRequest + kCrcReady + kGoodBlock, true},
        LinkCase{"ShortBlockGivesUpAtOnce", kCrcRequest + kCrcReady + InShort(11, {'1', '2', '3'}) + kResync, false},
        LinkCase{
            "BlockWithLineErrorGivesUpAtOnce",
            kCrcRequest + kCrcReady + InError({'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x37, 0x4B}, 5) + kResync,
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- arguments refused before any traffic ------------------------------------------------

TEST(DataLink, RefusesCountsAndBuffersThatCannotBeSentBeforeAnyTraffic) {
    // 300 bytes, so the buffer is large enough for every count below, and the rows with count 256
    // are refused by the count rule alone.
    std::array<uint8_t, 300> buffer{};
    const std::span<uint8_t> whole(buffer);
    struct Call {
        const char* name;
        std::function<bool(Port*)> run;
    };
    // These rows show the accepted ranges: counts from 1 to 255, never more than the buffer or
    // data holds, and SetDataValue counts from 1 to 4.
    const Call calls[] = {
        {"GetData count 0", [&](Port* p) { return GetData(p, 0xE1, 0x0C, 0, 0, whole); }},
        {"GetData count 256", [&](Port* p) { return GetData(p, 0xE1, 0x0C, 0, 256, whole); }},
        {"GetData count -1", [&](Port* p) { return GetData(p, 0xE1, 0x0C, 0, -1, whole); }},
        {"GetData count above buffer", [&](Port* p) { return GetData(p, 0xE1, 0x0C, 0, 5, whole.first(4)); }},
        {"SetData count 256", [&](Port* p) { return SetData(p, 0xE1, 0x0C, 0, whole, 256); }},
        {"SetData count above data", [&](Port* p) { return SetData(p, 0xE1, 0x0C, 0, whole.first(1), 2); }},
        {"SetDataValue count 0", [&](Port* p) { return SetDataValue(p, 0xE1, 0x0C, 0, 1, 0); }},
        {"SetDataValue count 5", [&](Port* p) { return SetDataValue(p, 0xE1, 0x0C, 0, 1, 5); }},
        {"GetDataCrc count 0", [&](Port* p) { return GetDataCrc(p, 0xE1, 0x0C, 0, 0, whole); }},
        {"GetDataCrc count 256", [&](Port* p) { return GetDataCrc(p, 0xE1, 0x0C, 0, 256, whole); }},
        {"GetDataCrc count above buffer", [&](Port* p) { return GetDataCrc(p, 0xE1, 0x0C, 0, 9, whole.first(8)); }},
    };
    // Each call gets a fresh port with an empty script. Calls() of 0 shows the refusal happens
    // before the port is touched at all.
    for (const auto& call : calls) {
        ScriptedPort port({});
        EXPECT_FALSE(call.run(&port)) << call.name;
        EXPECT_EQ(port.Calls(), 0) << call.name;
    }
    // Each of the three calls returns false when given a null port.
    EXPECT_FALSE(GetData(nullptr, 0xE1, 0x0C, 0, 1, whole));
    EXPECT_FALSE(SetData(nullptr, 0xE1, 0x0C, 0, whole, 1));
    EXPECT_FALSE(GetDataCrc(nullptr, 0xE1, 0x0C, 0, 1, whole));
}

// 255 is the largest count and goes out as the single header byte 0xFF. Type 0xE1 has bits 5 and 6
// set, so cell 0x20 goes out unchanged as 0x00 0x20.
TEST(DataLink, LargestCountGoesOutAsOneByte) {
    std::vector<uint8_t> data(255, 0x33);
    ScriptedPort port(kWake + kReady + Out({0x02}) + kAck + Out({0xE1, 0x0C, 0x00, 0x20, 0xFF}) + kAccepted + In(data) +
                      In({0x00}));
    std::vector<uint8_t> buffer(255);
    EXPECT_TRUE(GetData(&port, 0xE1, 0x0C, 0x20, 255, buffer));
    EXPECT_EQ(port.Problems(), "");
    EXPECT_EQ(buffer, data);
}

// The low count bytes of the value are written least significant first. For example, -2 with count
// 3 is the two's-complement 0xFFFFFFFE cut to FE FF FF, and 0x0201 with count 1 sends only 0x01.
TEST(DataLink, SetDataValueWritesTheLowBytesLeastSignificantFirst) {
    struct Row {
        int value;
        int count;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {0x0201, 1, {0x01}},
        {0x0201, 2, {0x01, 0x02}},
        {0x04030201, 4, {0x01, 0x02, 0x03, 0x04}},
        {-2, 3, {0xFE, 0xFF, 0xFF}},
    };
    for (const auto& row : rows) {
        const auto count = static_cast<uint8_t>(row.count);
        // Type 0x85 at address 0x50 is a settings chip, so cell 7 goes out without an offset as
        // 0x00 0x07, followed by the row's count byte.
        ScriptedPort port(kWake + kReady + kWriteCommand + Out({0x85, 0x50, 0x00, 0x07, count}) + kAccepted +
                          Out(row.bytes) + In({0x00}));
        EXPECT_TRUE(SetDataValue(&port, 0x85, 0x50, 7, row.value, row.count)) << row.value;
        EXPECT_EQ(port.Problems(), "") << row.value;
    }
}

// WireCell adds 0x8000 unless the type has bit 5 or 6 set or the address is between 0x50 and 0x5F
// (shown for types 0x85 and 0x86), and keeps only the low 16 bits. For example, 0x9000 + 0x8000 =
// 0x11000 goes out as 0x1000.
TEST(DataLink, CellAddressingAddsTheOffsetOnlyOutsideRamClockAndSettingsChips) {
    struct Row {
        uint8_t devType, devAddr;
        int cell;
        uint16_t wire;
    };
    const Row rows[] = {
        {0x00, 0x0C, 0x0010, 0x8010},                                // plain type: offset
        {0x85, 0x60, 0x0007, 0x8007},                                // settings type at a non-0x5X address: offset
        {0x40, 0x68, 0x0001, 0x0001},                                // clock chip (bit 6)
        {0xE1, 0x0C, 0x0123, 0x0123},                                // RAM (bits 5 and 6)
        {0x20, 0x0C, 0x0123, 0x0123},                                // bit 5 alone
        {0x85, 0x50, 0x0123, 0x0123},                                // settings chips 0x50 to 0x5F
        {0x86, 0x5F, 0x0123, 0x0123}, {0x00, 0x0C, 0x9000, 0x1000},  // only the low 16 bits go out
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WireCell(row.devType, row.devAddr, row.cell), row.wire)
            << std::hex << int(row.devType) << " " << int(row.devAddr) << " " << row.cell;
    }
}

// Statuses 0 (accepted), 9, 12 and -1 have no text and give nullptr, while 1, 7, 8 and 11 have
// one. Status 7 is the refusal the rows above script as In({0x07}).
TEST(DataLink, AdapterStatusTexts) {
    EXPECT_EQ(AdapterErrorText(0), nullptr);
    EXPECT_STREQ(AdapterErrorText(1), "Ошибка в передаче кода ОК.");
    EXPECT_STREQ(AdapterErrorText(7), "Линия занята.");
    EXPECT_STREQ(AdapterErrorText(8), "Устройство не ответило.");
    EXPECT_EQ(AdapterErrorText(9), nullptr);
    EXPECT_STREQ(AdapterErrorText(11), "Ошибка в приеме адаптером Младшего адреса ячейки удаленного устройства.");
    EXPECT_EQ(AdapterErrorText(12), nullptr);
    EXPECT_EQ(AdapterErrorText(-1), nullptr);
}

}  // namespace
