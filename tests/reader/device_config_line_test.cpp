// The configuration line read from a simulated meter over real lines. The simulator keys its
// memory by the cell as sent, and fails a read of anything it was not given, so every value
// below is read from the memory and cell the series keeps it in, or the line is not built.

#include "reader/device_config_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "in_job.h"
#include "platform/decimal_separator.h"
#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "sim/config_memories.h"
#include "sim/simulator.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;
using Flags = std::function<void(LorvenixiveDataClass&)>;

// The identification words that the J, G and U items read: value 1 at 0xE1, word 2 at 0xEF.
struct Identification {
    // Both default to zero, so a series that gives no identification fills the simulated meter
    // with zeros for both words.
    uint32_t value1 = 0, word2 = 0;
};

// One parameter of the EverySeries suite: flags set the job's series before the read, series and
// values say where and what the simulated meter holds, and expected is the whole line the read
// must build, newline included.
struct Series {
    const char* name;
    Flags flags;
    sim::Series series;  // where the simulated meter keeps the values
    sim::ConfigValues values;
    Identification identification;
    // Numbers here use a comma because the fixture sets the decimal separator to ',' for every
    // test.
    std::string expected;
};

// googletest prints a parameter through this overload in failure messages, so only the series name
// shows instead of its lambda and memory contents.
void PrintTo(const Series& series, std::ostream* out) { *out << series.name; }

// Returns false when the config memories cannot be set, which every caller turns into a fatal
// assertion before a simulator starts; the identification words are set first whatever that
// result.
bool Fill(sim::DeviceDescription& meter, const Series& series) {
    meter.SetIdentification(series.identification.value1, series.identification.word2);
    return sim::SetConfigMemories(meter, series.series, series.values);
}

// Shared by the parameter list and by the serial, failed-read and sensor-name tests, so its
// expected line and the request list below change together. The expected line shows that a control
// byte in a sensor name becomes '?', as A\rB\nCD gives A?B?CD, that a sensor value of 0xFFFF
// prints as 0, and that sensors numbered 0 or with bit 7 set (NONE, NEG) are left out.
const Series kU = {
    "U",
    [](LorvenixiveDataClass& job) {
        // The flags are set directly rather than decoded from the identification words, so only
        // the read itself is under test.
        job.SeriesU = true;
        job.typeIndex = 10;
    },
    sim::Series::U,
    sim::UConfig{
        .circuits = {{
            {.scheme = 0x6C, .option = 0x10, .sensors = {{{4, "\xCF\xD0\xDD\xCC", 50}, {0, "NONE", 1}}}},
            // bit 1 of the scheme: the cold-water source needs no read
            {.scheme = 0x42, .option = 0x00, .sensors = {{{6, "A\rB\nCD", 0xFFFF}, {0x85, "NEG", 10}}}},
            {.scheme = 0x40, .option = 0x04, .sensors = {{{20, "ABCDEFGHIJKLM", 100}, {0, "", 0}}}},
        }},
        .pressureSensors = 0x26,  // circuit 1 by bit 1, 2 by bit 2, 3 by bit 5
        .coldSource = 0xA2,
        .coldTemperature = 5.0f,
        .narab = 0x08,  // bit 3: NARAB 0
        .dtMin = 3.5f,
    },
    {.value1 = 0, .word2 = 0x00000008},  // bit 4 clear: NARAB is read
    "CFG SER:U CS1:9 P1:2 D1N:ПРЭМ D1D:50 CCOLD1:1 CS2:6 P2:1 D3N:A?B?CD D3D:0 CCOLD2:0 CS3:8 P3:2 "
    "D5N:ABCDEFGHIJKLM D5D:100 CCOLD3:1 TCOLD:5,00 TSRED:1 CGVS:1 NARAB:0 dTMIN:3,50\n",
};

// The flow limits 1.0 and 0.5 give MAXRAS1 3515,625 and MINRAS1 1757,813 (from 1757.8125), and
// 4000 gives 14062500, printed as 1,40625E+007. The name AB\0CD ends at its zero byte as AB,
// 0x0102 prints as 258, and the weights 0.001 and 0.01 give IMP1:1 and IMP2:10.
const Series kG5 = {
    "G5",
    [](LorvenixiveDataClass& job) {
        // The same three series flags that decoding a G5 identification sets.
        job.SeriesF = job.SeriesF5 = job.SeriesG5 = true;
        job.W2Bit29 = true;
        job.typeIndex = 13;
    },
    sim::Series::G5,
    sim::LfConfig{
        .scheme = 0x03,  // both scheme bits: the flags byte decides
        .flags = 0x08,
        .dgMax = 0.5f,
        .pressure = 7,
        .flowLimits = {1.0f, 0.5f, 4000.0f, 0.0f},
        .sensors = {{{3, "FLW", 32}, {5, std::string("AB\0CD", 5), 0x0102}}},
        .flowWord = 0x5002,  // bit 14 on, bit 12 on, two pulse inputs
        .pulseWeights = {0.001f, 0.01f},
        .t3 = 3,
        .coldTemperature = 4.25f,
        .coldSource = 0x20,
        .dtMin = 2.0f,
    },
    {},
    "CFG SER:G5 CS1:2 dGmax:0,5 P1:7 MAXRAS1:3515,625 MINRAS1:1757,813 MAXRAS2:1,40625E+007 MINRAS2:0 "
    "D1N:FLW D1D:32 D2N:AB D2D:258 CS2:4 VRT:2 PODP:1 IMP1:1 IMP2:10 T3:1 CCOLD:1 TCOLD:4,25 TSRED:1 dTMIN:2,00\n",
};

// googletest numbers the EverySeries instances by their place in this array.
const Series kSeries[] = {
    kU,
    kG5,
    {"F without the flow word and without TCOLD",
     [](LorvenixiveDataClass& job) {
         // The flow word 0x1007 has bit 14 clear, and this line then has no VRT, PODP or IMP
         // items, unlike G5 and JW whose flow words set it; with no cold temperature TCOLD is left
         // out too.
         job.SeriesF = true;
         job.typeIndex = 9;
     },
     sim::Series::F,
     sim::LfConfig{
         .scheme = 0x01,
         .flags = 0x02,
         .pressure = 0,
         .flowLimits = {1.0f, 1.0f, 1.0f, 1.0f},
         .sensors = {{{2, "AB", 0xFFFF}, {1, "Z", 80}}},
         .flowWord = 0x1007,  // bit 14 off
         .t3 = 2,
         .coldTemperature = std::nullopt,
         .coldSource = 0x00,
         .dtMin = 0.0f,
     },
     {},
     "CFG SER:F CS1:1 P1:0 MAXRAS1:3515,625 MINRAS1:3515,625 MAXRAS2:3515,625 MINRAS2:3515,625 D1N:AB D1D:0 "
     "D2N:Z D2D:80 T3:0 CCOLD:0 TSRED:0 dTMIN:0,00\n"},
    {"L",
     [](LorvenixiveDataClass& job) {
         // Both sensor numbers are 0 or 0x80, so no D items appear; the limits 10, 0.2 and 3 scale
         // to 35156,25, 703,125 and 10546,88 (rounded from 10546.875).
         job.SeriesL = true;
         job.typeIndex = 8;
     },
     sim::Series::L,
     sim::LfConfig{
         .scheme = 0x00,
         .flowLimits = {10.0f, 0.2f, 3.0f, 0.0f},
         .sensors = {{{0, "", 0}, {0x80, "", 0}}},
         .dtMin = 1.5f,
     },
     {},
     "CFG SER:L CS1:0 MAXRAS1:35156,25 MINRAS1:703,125 MAXRAS2:10546,88 MINRAS2:0 dTMIN:1,50\n"},
    {"JW",
     [](LorvenixiveDataClass& job) {
         job.SeriesJ = job.HasIdentWord2 = true;
         job.typeIndex = 2;
     },
     sim::Series::JW,
     sim::JgConfig{
         .scheme = 0x06,  // bit 2: the flags byte decides CS1; bit 1: P1 2
         .flags = 0x00,
         .flowLimits = {1.0f, 2.0f},
         .sensors = {{{3, "Q\x7F\x01", 40}, {0, "", 0}}},
         .flowWord = 0x4310,
         .pulseWeights = {0.1f, 0.0f},
         .coldSource = 0x00,
         .dtMin = 1.25f,
     },
     {},
     "CFG SER:JW CS1:3 P1:2 MAXRAS:3515,625 MINRAS:7031,25 D1N:Q?? D1D:40 VRT:3 PODP:1 IMP1:100 TSRED:0 "
     "dTMIN:1,25\n"},
    {"J",
     [](LorvenixiveDataClass& job) {
         // The negative dtMin keeps its sign as -1,50, and the weight 0.002 gives IMP1:2.
         job.SeriesJ = true;
         job.typeIndex = 0;
     },
     sim::Series::J,
     sim::JgConfig{
         .aux = 0x00,
         .scheme = 5,
         .pressure = 2,
         .flowLimits = {1.0f, 1.0f},
         .sensors = {{{0, "", 0}, {0, "", 0}}},
         .pulseWeights = {0.002f, 0.0f},
         .dtMin = -1.5f,
     },
     {.value1 = 0x00004100},
     "CFG SER:J CS1:5 P1:2 MAXRAS:3515,625 MINRAS:3515,625 VRT:0 IMP1:2 dTMIN:-1,50\n"},
    {"G",
     [](LorvenixiveDataClass& job) {
         // The weights 1.0 and 0.5 give IMP1:1000 and IMP2:500, so each IMP item is the weight
         // times 1000, as in every other series here.
         job.SeriesG = true;
         job.typeIndex = 6;
     },
     sim::Series::G,
     sim::JgConfig{
         .aux = 0x00,
         .scheme = 0x08,
         .pressure = 1,
         .flowLimits = {1.0f, 1.0f},
         .sensors = {{{1, "G", 15}, {0, "", 0}}},
         .pulseWeights = {1.0f, 0.5f},
         .dtMin = 0.25f,
     },
     {.value1 = 0x12344002},
     "CFG SER:G CS1:3 P1:1 MAXRAS:3515,625 MINRAS:3515,625 D1N:G D1D:15 VRT:2 IMP1:1000 IMP2:500 dTMIN:0,25\n"},
    {"no series flag",
     [](LorvenixiveDataClass& job) {
         // Without a series flag the line has no SER item, which leaves two blanks after CFG, and
         // dTMIN is its only value.
         job.VolumeOnlyLayout = true;
         job.typeIndex = 11;
     },
     sim::Series::Volume, sim::PlainConfig{.dtMin = 12.5f}, {}, "CFG  dTMIN:12,50\n"},
};

// read keeps what ReadDeviceConfig returned and line the job's ConfigLine right after it, even
// when the read stopped part way.
struct Outcome {
    bool read = false;
    std::string line;
};

// The comma separator set here and put back to '.' on teardown is what makes numbers such as
// 3515,625 in the expected lines match.
class ConfigLineTest : public testing::Test {
protected:
    ConfigLineTest() { platform::SetDecimalSeparator(','); }
    ~ConfigLineTest() override { platform::SetDecimalSeparator('.'); }

    // Reads the configuration inside a job over the given line.
    Outcome ReadConfig(Port* line, const Flags& flags,
                       const std::function<void(LorvenixiveDataClass&)>& after = nullptr) {
        Outcome outcome;
        // Checked with EXPECT rather than ASSERT, so a job that could not run still returns the
        // default Outcome with read false.
        EXPECT_TRUE(RunInJob(line, folder.Path(), [&](LorvenixiveDataClass& job) {
            flags(job);
            outcome.read = job.ReadDeviceConfig();
            outcome.line = job.ConfigLine;
            // Runs inside the same job after the line is captured, so it works on the state the
            // read left, as the sensor-name test does with the read-state file.
            if (after) after(job);
        }));
        return outcome;
    }

    RecordingUiBridge ui;
    // Each test gets its own temporary folder, passed to RunInJob for the job.
    TempFolder folder;
};

class EverySeries : public ConfigLineTest, public testing::WithParamInterface<Series> {};

// The meter is filled from the parameter, served on a local TCP port and read once; the simulator
// log is dumped only when the read fails.
TEST_P(EverySeries, BuildsItsLineFromTheMeterOverTcp) {
    sim::DeviceDescription meter;
    ASSERT_TRUE(Fill(meter, GetParam()));
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    const Outcome outcome = ReadConfig(&line, GetParam().flags);
    EXPECT_TRUE(outcome.read) << device.Log().Dump();
    EXPECT_EQ(outcome.line, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Series, EverySeries, testing::ValuesIn(kSeries));

// What the program asked for, exchange by exchange: device type, address, cell as sent, count.
using Request = std::tuple<uint8_t, uint8_t, uint16_t, uint8_t>;

// Splits the bytes the simulator received into 7-byte requests: the checked prefix 0x80 0x02, then
// device type, address, a big-endian cell and a count. For example 80 02 88 51 02 40 10 becomes
// {0x88, 0x51, 0x0240, 16}. A trailing partial request is left out of the list but fails the size
// check.
std::vector<Request> Requests(const Bytes& sent) {
    std::vector<Request> requests;
    for (size_t i = 0; i + 7 <= sent.size(); i += 7) {
        EXPECT_EQ(sent[i], 0x80);
        EXPECT_EQ(sent[i + 1], 0x02);
        requests.emplace_back(sent[i + 2], sent[i + 3], static_cast<uint16_t>((sent[i + 4] << 8) | sent[i + 5]),
                              sent[i + 6]);
    }
    EXPECT_EQ(sent.size() % 7, 0u);
    return requests;
}

// The kU meter over a pseudo-terminal at 9600 baud instead of TCP, so the serial port class is
// exercised and the order of reads is pinned.
TEST_F(ConfigLineTest, ReadsTheUItemsInTheirOrderOverASerialLine) {
    sim::DeviceDescription meter;
    ASSERT_TRUE(Fill(meter, kU));
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartPty()) << device.Error();
    RS232 line(9600, false);
    ASSERT_TRUE(line.Open(device.SlavePath()));
    const Outcome outcome = ReadConfig(&line, kU.flags);
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(outcome.line, kU.expected);
    // One read per value; the scheme byte of circuit 2 has bit 1, so its cold-water source
    // needs no read, and the cold-source byte serves TSRED and CGVS with one read.
    const std::vector<Request> expected = {
        {0x88, 0x51, 0x0003, 1},  {0x88, 0x51, 0x0009, 1},  {0x88, 0x51, 0x0008, 1},  {0x88, 0x51, 0x0240, 16},
        {0x88, 0x51, 0x0250, 16}, {0x88, 0x51, 0x0007, 1},  {0x88, 0x51, 0x0004, 1},  {0x88, 0x51, 0x000A, 1},
        {0x88, 0x51, 0x0008, 1},  {0x88, 0x51, 0x0260, 16}, {0x88, 0x51, 0x0270, 16}, {0x88, 0x51, 0x0005, 1},
        {0x88, 0x51, 0x000B, 1},  {0x88, 0x51, 0x0008, 1},  {0x88, 0x51, 0x0280, 16}, {0x88, 0x51, 0x0290, 16},
        {0x88, 0x51, 0x0007, 1},  {0x88, 0x51, 0x000C, 3},  {0x88, 0x51, 0x0007, 1},  {0xEF, 0x0C, 0x4004, 4},
        {0x88, 0x51, 0x0006, 1},  {0x88, 0x51, 0x0015, 3},
    };
    // The list repeats cells (0x0008 per circuit, 0x0007 three times), so order and count are
    // checked, not a set; the one 0xEF request reads identification word 2 just before the NARAB
    // byte at 0x0006.
    EXPECT_EQ(Requests(device.Log().Received()), expected);
}

// Only the line and the read order are checked; 0x0043 appears twice, and no identification word
// is read since kG5 gives none.
TEST_F(ConfigLineTest, ReadsTheG5ItemsInTheirOrder) {
    sim::DeviceDescription meter;
    ASSERT_TRUE(Fill(meter, kG5));
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    EXPECT_EQ(ReadConfig(&line, kG5.flags).line, kG5.expected);
    const std::vector<Request> expected = {
        {0x88, 0x52, 0x0053, 1}, {0x88, 0x52, 0x0043, 1}, {0x88, 0x52, 0x16C7, 4},  {0x88, 0x52, 0x0042, 1},
        {0x88, 0x52, 0x1640, 4}, {0x88, 0x52, 0x1644, 4}, {0x88, 0x52, 0x1648, 4},  {0x88, 0x52, 0x164C, 4},
        {0x88, 0x52, 0x0240, 16}, {0x88, 0x52, 0x0250, 16}, {0x88, 0x52, 0x0FFC, 2}, {0x88, 0x52, 0x16B0, 4},
        {0x88, 0x52, 0x16B4, 4}, {0x88, 0x52, 0x0041, 1}, {0x88, 0x52, 0x0043, 1},  {0x88, 0x52, 0x0046, 3},
        {0x88, 0x52, 0x0045, 1}, {0x88, 0x52, 0x004F, 3},
    };
    EXPECT_EQ(Requests(device.Log().Received()), expected);
}

// The tag comes from Circuits7 alone: 1, 2 and 3 give J7, G7 and U7, while 0 and 4 give a bare CFG
// with no series item, and read is still true.
TEST_F(ConfigLineTest, TheF7PlatformGetsItsTagAndNothingElse) {
    const std::pair<int, const char*> cases[] = {
        {0, "CFG \n"}, {1, "CFG SER:J7\n"}, {2, "CFG SER:G7\n"}, {3, "CFG SER:U7\n"}, {4, "CFG \n"}};
    for (const auto& [circuits, expected] : cases) {
        // No line at all: the F7 platform's line needs no read.
        const Outcome outcome = ReadConfig(nullptr, [circuits = circuits](LorvenixiveDataClass& job) {
            job.Series7 = true;
            job.SeriesU = true;
            job.Circuits7 = circuits;
        });
        EXPECT_TRUE(outcome.read);
        EXPECT_EQ(outcome.line, expected);
    }
}

TEST_F(ConfigLineTest, AFailedReadEndsTheLineUnfinished) {
    sim::DeviceDescription meter;
    ASSERT_TRUE(Fill(meter, kU));
    meter.memory.erase({0x88, 0x51, 0x0006});  // the NARAB byte
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    const Outcome outcome = ReadConfig(&line, kU.flags);
    // The failed read returns false but leaves the part already built in ConfigLine rather than
    // clearing it.
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.line.find("dTMIN"), std::string::npos);
    EXPECT_EQ(outcome.line.find('\n'), std::string::npos);
    // rfind from position 0 can only match at the start, so this checks that the line begins with
    // the items read before NARAB.
    EXPECT_EQ(outcome.line.rfind("CFG SER:U CS1:9 ", 0), 0u);
}

TEST_F(ConfigLineTest, SensorNamesCannotBreakTheReadStateFile) {
    sim::DeviceDescription meter;
    ASSERT_TRUE(Fill(meter, kU));
    meter.PutBytes(0x88, 0x51, 0x0240, sim::EncodeFlowSensor({13, std::string("\r\n\x1B\x09X\0YZ", 8), 7}));
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    std::string loaded;
    uint32_t monthMark = 0;
    const Outcome outcome = ReadConfig(&line, kU.flags, [&](LorvenixiveDataClass& job) {
        job.OldDatesFileName = "1_OldDates.DAT";
        job.MonthMark = 0x15000112;
        // If saving fails the lambda returns early, loaded stays empty, and the equality check
        // below fails.
        if (!job.SaveOldDates()) return;
        // Both values are cleared before loading so that equal values afterwards can only come
        // from the saved file.
        job.ConfigLine.clear();
        job.MonthMark = 0;
        job.LoadOldDates();
        loaded = job.ConfigLine;
        monthMark = job.MonthMark;
    });
    ASSERT_TRUE(outcome.read);
    EXPECT_NE(outcome.line.find(" D1N:????X D1D:7 "), std::string::npos) << outcome.line;
    EXPECT_EQ(loaded, outcome.line);
    EXPECT_EQ(monthMark, 0x15000112u);
}

// A scheme byte with bit 6 clear gives 0 whatever else is set, 0x41 and 0x4C with option 0 give
// -1, and the mode can decide alone, as 0x40 with option 0 gives 6 in mode 0 but 7 in mode 1; 0x6C
// with 0x10 gives the CS1:9 of kU.
TEST(CircuitScheme, FromSchemeByteOptionByteAndMode) {
    const struct {
        unsigned scheme, option;
        int mode, expected;
    } cases[] = {
        {0x00, 0x00, 0, 0},  {0x3F, 0x1F, 1, 0},  // bit 6 clear
        {0x40, 0x00, 0, 6},  {0x42, 0x07, 0, 6},  {0x40, 0x04, 1, 8}, {0x40, 0x02, 1, 6}, {0x40, 0x00, 1, 7},
        {0x4C, 0x01, 0, 2},  {0x44, 0x01, 0, 3},  {0x60, 0x01, 0, 1}, {0x6C, 0x10, 0, 9}, {0x6C, 0x00, 0, 4},
        {0x64, 0x00, 0, 5},  {0x41, 0x00, 0, -1}, {0x4C, 0x00, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CircuitScheme(c.scheme, c.option, c.mode), c.expected)
            << std::hex << c.scheme << " " << c.option << " " << c.mode;
    }
}

// The expectations are exact comparisons of long double values; 3515.625 is 28125/8, so both
// products fit the mantissa with no rounding.
TEST(ScaleFlowPerHour, KeepsExtendedPrecision) {
    EXPECT_EQ(ScaleFlowPerHour(1.0L), 3515.625L);
    // 0.1 as a single is a little above 0.1; the product keeps those digits.
    EXPECT_EQ(ScaleFlowPerHour(0.1f), static_cast<long double>(0.1f) * 3515.625L);
    EXPECT_NE(ScaleFlowPerHour(0.1f), 351.5625L);
}

}  // namespace
