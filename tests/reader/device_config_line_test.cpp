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
#include "sim/device_values.h"
#include "sim/simulator.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Float(float value, int size) { return sim::EncodeDeviceFloat(value, size); }

// A flow-sensor descriptor: the length byte as given, the name bytes from byte 1 (at most 13),
// the diameter in bytes 14 and 15.
Bytes Descriptor(uint8_t length, const std::string& name, uint16_t diameter) {
    Bytes bytes(16, 0);
    bytes[0] = length;
    std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 13), bytes.begin() + 1);
    bytes[14] = static_cast<uint8_t>(diameter >> 8);
    bytes[15] = static_cast<uint8_t>(diameter);
    return bytes;
}

// One memory of the meter, filled cell by cell as sent on the wire.
struct Memory {
    sim::DeviceDescription& device;
    uint8_t devType;
    uint8_t devAddr;
    Memory& Put(uint32_t wireCell, const Bytes& bytes) {
        device.PutBytes(devType, devAddr, wireCell, bytes);
        return *this;
    }
};

using Flags = std::function<void(LorvenixiveDataClass&)>;

struct Series {
    const char* name;
    Flags flags;
    std::function<void(sim::DeviceDescription&)> fill;
    std::string expected;
};

void PrintTo(const Series& series, std::ostream* out) { *out << series.name; }

void FillU(sim::DeviceDescription& meter) {
    Memory{meter, 0x88, 0x51}
        .Put(0x03, {0x6C})   // scheme of circuit 1
        .Put(0x09, {0x10})   // its option byte
        .Put(0x08, {0x26})   // pressure sensors: circuit 1 by bit 1, 2 by bit 2, 3 by bit 5
        .Put(0x240, Descriptor(4, "\xCF\xD0\xDD\xCC", 50))
        .Put(0x250, Descriptor(0, "NONE", 1))
        .Put(0x07, {0xA2})   // cold-water source byte
        .Put(0x04, {0x42})   // scheme of circuit 2, with bit 1
        .Put(0x0A, {0x00})
        .Put(0x260, Descriptor(6, "A\rB\nCD", 0xFFFF))
        .Put(0x270, Descriptor(0x85, "NEG", 10))
        .Put(0x05, {0x40})   // scheme of circuit 3
        .Put(0x0B, {0x04})
        .Put(0x280, Descriptor(20, "ABCDEFGHIJKLM", 100))
        .Put(0x290, Descriptor(0, "", 0))
        .Put(0x0C, Float(5.0f, 3))
        .Put(0x06, {0x08})   // bit 3: NARAB 0
        .Put(0x15, Float(3.5f, 3));
    meter.PutBytes(0xEF, 0x0C, 0x4004, sim::EncodeUnsigned(0x00000008, 4));
}

const char* const kULine =
    "CFG SER:U CS1:9 P1:2 D1N:ПРЭМ D1D:50 CCOLD1:1 CS2:6 P2:1 D3N:A?B?CD D3D:0 CCOLD2:0 CS3:8 P3:2 "
    "D5N:ABCDEFGHIJKLM D5D:100 CCOLD3:1 TCOLD:5,00 TSRED:1 CGVS:1 NARAB:0 dTMIN:3,50\n";

void UFlags(LorvenixiveDataClass& job) {
    job.SeriesU = true;
    job.typeIndex = 10;
}

void FillG5(sim::DeviceDescription& meter) {
    Memory{meter, 0x88, 0x52}
        .Put(0x53, {0x03})   // both scheme bits: the flags byte decides
        .Put(0x43, {0x08})
        .Put(0x16C7, Float(0.5f, 4))
        .Put(0x42, {7})
        .Put(0x1640, Float(1.0f, 4))
        .Put(0x1644, Float(0.5f, 4))
        .Put(0x1648, Float(4000.0f, 4))
        .Put(0x164C, Float(0.0f, 4))
        .Put(0x240, Descriptor(3, "FLW", 32))
        .Put(0x250, Descriptor(5, std::string("AB\0CD", 5), 0x0102))
        .Put(0xFFC, {0x50, 0x02})  // bit 14 on, bit 12 on, two pulse inputs
        .Put(0x16B0, Float(0.001f, 4))
        .Put(0x16B4, Float(0.01f, 4))
        .Put(0x41, {3})
        .Put(0x46, Float(4.25f, 3))
        .Put(0x45, {0x20})
        .Put(0x4F, Float(2.0f, 3));
}

const char* const kG5Line =
    "CFG SER:G5 CS1:2 dGmax:0,5 P1:7 MAXRAS1:3515,625 MINRAS1:1757,813 MAXRAS2:1,40625E+007 MINRAS2:0 "
    "D1N:FLW D1D:32 D2N:AB D2D:258 CS2:4 VRT:2 PODP:1 IMP1:1 IMP2:10 T3:1 CCOLD:1 TCOLD:4,25 TSRED:1 dTMIN:2,00\n";

void G5Flags(LorvenixiveDataClass& job) {
    job.SeriesF = job.SeriesF5 = job.SeriesG5 = true;
    job.W2Bit29 = true;
    job.typeIndex = 13;
}

const Series kSeries[] = {
    {"U", UFlags, FillU, kULine},
    {"G5", G5Flags, FillG5, kG5Line},
    {"F without the flow word and without TCOLD",
     [](LorvenixiveDataClass& job) {
         job.SeriesF = true;
         job.typeIndex = 9;
     },
     [](sim::DeviceDescription& meter) {
         Memory{meter, 0x88, 0x52}
             .Put(0x56, {0x01})
             .Put(0x42, {0})
             .Put(0x1420, Float(1.0f, 4))
             .Put(0x1424, Float(1.0f, 4))
             .Put(0x1428, Float(1.0f, 4))
             .Put(0x142C, Float(1.0f, 4))
             .Put(0x240, Descriptor(2, "AB", 0xFFFF))
             .Put(0x250, Descriptor(1, "Z", 80))
             .Put(0xFFC, {0x10, 0x07})  // bit 14 off
             .Put(0x41, {2})
             .Put(0x43, {0x02})
             .Put(0x46, {0xFF, 0xFF, 0xFF})
             .Put(0x45, {0x00})
             .Put(0x4F, Float(0.0f, 3));
     },
     "CFG SER:F CS1:1 P1:0 MAXRAS1:3515,625 MINRAS1:3515,625 MAXRAS2:3515,625 MINRAS2:3515,625 D1N:AB D1D:0 "
     "D2N:Z D2D:80 T3:0 CCOLD:0 TSRED:0 dTMIN:0,00\n"},
    {"L",
     [](LorvenixiveDataClass& job) {
         job.SeriesL = true;
         job.typeIndex = 8;
     },
     [](sim::DeviceDescription& meter) {
         Memory{meter, 0x88, 0x52}
             .Put(0x56, {0x00})
             .Put(0x1420, Float(10.0f, 4))
             .Put(0x1424, Float(0.2f, 4))
             .Put(0x1428, Float(3.0f, 4))
             .Put(0x142C, Float(0.0f, 4))
             .Put(0x240, Descriptor(0, "", 0))
             .Put(0x250, Descriptor(0x80, "", 0))
             .Put(0x4F, Float(1.5f, 3));
     },
     "CFG SER:L CS1:0 MAXRAS1:35156,25 MINRAS1:703,125 MAXRAS2:10546,88 MINRAS2:0 dTMIN:1,50\n"},
    {"JW",
     [](LorvenixiveDataClass& job) {
         job.SeriesJ = job.HasIdentWord2 = true;
         job.typeIndex = 2;
     },
     [](sim::DeviceDescription& meter) {
         Memory{meter, 0x87, 0x52}
             .Put(0xFFE, {0x06})  // bit 2: the flags byte decides CS1; bit 1: P1 2
             .Put(0x45, {0x00})
             .Put(0x240, Descriptor(3, "Q\x7F\x01", 40))
             .Put(0x250, Descriptor(0, "", 0))
             .Put(0xFFC, {0x43, 0x10})
             .Put(0x47, {0x00})
             .Put(0x51, Float(1.25f, 3));
         Memory{meter, 0x9F, 0x0A}.Put(0x8078, Float(1.0f, 4)).Put(0x807C, Float(2.0f, 4));
         Memory{meter, 0x85, 0x56}.Put(0x05, Float(0.1f, 4));
     },
     "CFG SER:JW CS1:3 P1:2 MAXRAS:3515,625 MINRAS:7031,25 D1N:Q?? D1D:40 VRT:3 PODP:1 IMP1:100 TSRED:0 "
     "dTMIN:1,25\n"},
    {"J",
     [](LorvenixiveDataClass& job) {
         job.SeriesJ = true;
         job.typeIndex = 0;
     },
     [](sim::DeviceDescription& meter) {
         Memory{meter, 0xE0, 0x0A}.Put(0xBB, {0x00});
         Memory{meter, 0x87, 0x52}
             .Put(0x42, {5})
             .Put(0x240, Descriptor(0, "", 0))
             .Put(0x250, Descriptor(0, "", 0))
             .Put(0x50, Float(-1.5f, 3));
         Memory{meter, 0x9F, 0x0A}.Put(0x8011, {2}).Put(0x8078, Float(1.0f, 4)).Put(0x807C, Float(1.0f, 4));
         meter.PutBytes(0xE1, 0x0C, 0x4000, sim::EncodeUnsigned(0x00004100, 4));
         Memory{meter, 0x85, 0x56}.Put(0x05, Float(0.002f, 4));
     },
     "CFG SER:J CS1:5 P1:2 MAXRAS:3515,625 MINRAS:3515,625 VRT:0 IMP1:2 dTMIN:-1,50\n"},
    {"G",
     [](LorvenixiveDataClass& job) {
         job.SeriesG = true;
         job.typeIndex = 6;
     },
     [](sim::DeviceDescription& meter) {
         Memory{meter, 0xE0, 0x0A}.Put(0xBC, {0x00});
         Memory{meter, 0xE1, 0x0C}.Put(0xDD, {0x08}).Put(0x4000, sim::EncodeUnsigned(0x12344002, 4));
         Memory{meter, 0x9F, 0x0B}.Put(0x8003, {1}).Put(0x80A0, Float(1.0f, 4)).Put(0x80A4, Float(0.5f, 4));
         Memory{meter, 0x9F, 0x0A}.Put(0x8078, Float(1.0f, 4)).Put(0x807C, Float(1.0f, 4));
         Memory{meter, 0x87, 0x50}
             .Put(0x240, Descriptor(1, "G", 15))
             .Put(0x250, Descriptor(0, "", 0))
             .Put(0x50, Float(0.25f, 3));
     },
     "CFG SER:G CS1:3 P1:1 MAXRAS:3515,625 MINRAS:3515,625 D1N:G D1D:15 VRT:2 IMP1:1000 IMP2:500 dTMIN:0,25\n"},
    {"no series flag",
     [](LorvenixiveDataClass& job) {
         job.VolumeOnlyLayout = true;
         job.typeIndex = 11;
     },
     [](sim::DeviceDescription& meter) { meter.PutBytes(0x87, 0x52, 0x0000, Float(12.5f, 3)); },
     "CFG  dTMIN:12,50\n"},
};

struct Outcome {
    bool read = false;
    std::string line;
};

class ConfigLineTest : public testing::Test {
protected:
    ConfigLineTest() { platform::SetDecimalSeparator(','); }
    ~ConfigLineTest() override { platform::SetDecimalSeparator('.'); }

    static sim::SimulatorOptions Patience() {
        sim::SimulatorOptions options;
        options.byteTimeout = 500ms;
        return options;
    }
    // Reads the configuration inside a job over the given line.
    Outcome ReadConfig(Port* line, const Flags& flags,
                       const std::function<void(LorvenixiveDataClass&)>& after = nullptr) {
        Outcome outcome;
        EXPECT_TRUE(RunInJob(line, folder.Path(), [&](LorvenixiveDataClass& job) {
            flags(job);
            outcome.read = job.ReadDeviceConfig();
            outcome.line = job.ConfigLine;
            if (after) after(job);
        }));
        return outcome;
    }

    RecordingUiBridge ui;
    TempFolder folder;
};

class EverySeries : public ConfigLineTest, public testing::WithParamInterface<Series> {};

TEST_P(EverySeries, BuildsItsLineFromTheMeterOverTcp) {
    sim::DeviceDescription meter;
    GetParam().fill(meter);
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

TEST_F(ConfigLineTest, ReadsTheUItemsInTheirOrderOverASerialLine) {
    sim::DeviceDescription meter;
    FillU(meter);
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartPty()) << device.Error();
    RS232 line(9600, false);
    ASSERT_TRUE(line.Open(device.SlavePath()));
    const Outcome outcome = ReadConfig(&line, UFlags);
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(outcome.line, kULine);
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
    EXPECT_EQ(Requests(device.Log().Received()), expected);
}

TEST_F(ConfigLineTest, ReadsTheG5ItemsInTheirOrder) {
    sim::DeviceDescription meter;
    FillG5(meter);
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    EXPECT_EQ(ReadConfig(&line, G5Flags).line, kG5Line);
    const std::vector<Request> expected = {
        {0x88, 0x52, 0x0053, 1}, {0x88, 0x52, 0x0043, 1}, {0x88, 0x52, 0x16C7, 4},  {0x88, 0x52, 0x0042, 1},
        {0x88, 0x52, 0x1640, 4}, {0x88, 0x52, 0x1644, 4}, {0x88, 0x52, 0x1648, 4},  {0x88, 0x52, 0x164C, 4},
        {0x88, 0x52, 0x0240, 16}, {0x88, 0x52, 0x0250, 16}, {0x88, 0x52, 0x0FFC, 2}, {0x88, 0x52, 0x16B0, 4},
        {0x88, 0x52, 0x16B4, 4}, {0x88, 0x52, 0x0041, 1}, {0x88, 0x52, 0x0043, 1},  {0x88, 0x52, 0x0046, 3},
        {0x88, 0x52, 0x0045, 1}, {0x88, 0x52, 0x004F, 3},
    };
    EXPECT_EQ(Requests(device.Log().Received()), expected);
}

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
    FillU(meter);
    meter.memory.erase({0x88, 0x51, 0x0006});  // the NARAB byte
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    const Outcome outcome = ReadConfig(&line, UFlags);
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.line.find("dTMIN"), std::string::npos);
    EXPECT_EQ(outcome.line.find('\n'), std::string::npos);
    EXPECT_EQ(outcome.line.rfind("CFG SER:U CS1:9 ", 0), 0u);
}

TEST_F(ConfigLineTest, SensorNamesCannotBreakTheReadStateFile) {
    sim::DeviceDescription meter;
    FillU(meter);
    meter.PutBytes(0x88, 0x51, 0x0240, Descriptor(13, std::string("\r\n\x1B\x09X\0YZ", 8), 7));
    sim::Simulator device(meter, Patience());
    ASSERT_TRUE(device.StartTcp()) << device.Error();
    TSocket line;
    ASSERT_TRUE(line.Open("127.0.0.1:" + std::to_string(device.TcpPort())));
    std::string loaded;
    uint32_t monthMark = 0;
    const Outcome outcome = ReadConfig(&line, UFlags, [&](LorvenixiveDataClass& job) {
        job.OldDatesFileName = "1_OldDates.DAT";
        job.MonthMark = 0x15000112;
        if (!job.SaveOldDates()) return;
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

TEST(ScaleFlowPerHour, KeepsExtendedPrecision) {
    EXPECT_EQ(ScaleFlowPerHour(1.0L), 3515.625L);
    // 0.1 as a single is a little above 0.1; the product keeps those digits.
    EXPECT_EQ(ScaleFlowPerHour(0.1f), static_cast<long double>(0.1f) * 3515.625L);
    EXPECT_NE(ScaleFlowPerHour(0.1f), 351.5625L);
}

}  // namespace
