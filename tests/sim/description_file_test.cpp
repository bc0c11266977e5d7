// The text form of device descriptions: a whole line of devices read back, the errors with
// the line they are on, and the sample file served.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "program_end.h"
#include "sim/description_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Collects up to count bytes from consecutive cells keyed by (type, addr, cell) and stops at the
// first cell that is missing, so a shorter vector than asked for shows where the description left
// a gap.
Bytes Memory(const sim::DeviceDescription& device, uint8_t type, uint8_t addr, uint32_t cell, size_t count) {
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) {
        auto found = device.memory.find({type, addr, cell + static_cast<uint32_t>(i)});
        if (found == device.memory.end()) return bytes;
        bytes.push_back(found->second);
    }
    return bytes;
}

// Two devices, with a full-line and a trailing "#" comment and a blank line; the memory statement
// mixes plain hex bytes with bcd:, u16: and f24: values, and a record's "|" splits it into its two
// parts.
const char kGatewayLine[] = R"(# two meters behind a gateway
device JW
gateway 5
wake dd
number 00123 A
ident 0x00000108 0x80000100
memory 0x40 0x68 0x0001 = 30 12 bcd:24 u16:258 f24:1.5   # minute, hour, ...
archive 0x05 twopart
record 15 06 10 24 | 01 02
record 14 06 10 24 f32:10 |
archive 0x04 16bit

device F7
gateway 200
archive 4 8bit
record u32:0x01020304
)";

// Traced from the text: "wake dd" becomes 0xDD, "number 00123 A" keeps its inner space, and the
// ident words land at E1 0C 4000 and EF 0C 4004 most significant byte first.
TEST(DescriptionFile, ReadsEveryStatement) {
    const sim::DescriptionFile file = sim::ParseDescription(kGatewayLine);
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.devices.size(), 2u);
    const auto& jw = file.devices[0];
    EXPECT_EQ(jw.series, "JW");
    EXPECT_EQ(jw.gatewayNumber, 5);
    EXPECT_EQ(jw.wakeAnswer, 0xDD);
    EXPECT_EQ(jw.deviceNumber, "00123 A");
    EXPECT_EQ(Memory(jw, 0xE1, 0x0C, 0x4000, 4), (Bytes{0x00, 0x00, 0x01, 0x08}));
    EXPECT_EQ(Memory(jw, 0xEF, 0x0C, 0x4004, 4), (Bytes{0x80, 0x00, 0x01, 0x00}));
    // 30 12 are taken as bytes, bcd:24 gives 0x24, u16:258 gives 01 02 and f24:1.5 gives 7F 40 00,
    // eight cells in all from cell 1.
    EXPECT_EQ(Memory(jw, 0x40, 0x68, 0x0001, 8), (Bytes{0x30, 0x12, 0x24, 0x01, 0x02, 0x7F, 0x40, 0x00}));
    const auto& days = jw.archives.at(5);
    EXPECT_EQ(days.format, sim::BlockFormat::TwoPart);
    ASSERT_EQ(days.records.size(), 2u);
    EXPECT_EQ(days.records[0].first, (Bytes{0x15, 0x06, 0x10, 0x24}));
    EXPECT_EQ(days.records[0].second, (Bytes{0x01, 0x02}));
    // "f32:10 |" adds 82 20 00 00 to the first part and leaves the part after the bar empty.
    EXPECT_EQ(days.records[1].first, (Bytes{0x14, 0x06, 0x10, 0x24, 0x82, 0x20, 0x00, 0x00}));
    EXPECT_TRUE(days.records[1].second.empty());
    EXPECT_EQ(jw.archives.at(4).format, sim::BlockFormat::Bits16);
    EXPECT_TRUE(jw.archives.at(4).records.empty());
    EXPECT_EQ(file.devices[1].gatewayNumber, 200);
    // u32:0x01020304 in a record comes out as 01 02 03 04.
    EXPECT_EQ(file.devices[1].archives.at(4).records.at(0).first, (Bytes{1, 2, 3, 4}));
}

// The file uses CRLF line ends, and the process id keeps its name apart from other runs; it is
// removed before the first ASSERT, which would otherwise return and leave it behind.
TEST(DescriptionFile, ReadsTheArchiverFromDisk) {
    const auto path = std::filesystem::temp_directory_path() / ("sim_archiver_" + std::to_string(getpid()) + ".txt");
    std::ofstream(path) << "device archiver\r\narchiver 0x0102 1 250\r\n";
    const sim::DescriptionFile file = sim::LoadDescriptionFile(path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(file.error, "");
    const auto& archiver = file.devices.at(0);
    EXPECT_TRUE(archiver.archiver);
    EXPECT_EQ(archiver.announcePeriod, std::chrono::milliseconds(250));
    // "archiver 0x0102 1 250" is read back as 01 02 at EF 0F 4000, 01 at 87 50 0000 and an
    // announce period of 250 ms.
    EXPECT_EQ(Memory(archiver, 0xEF, 0x0F, 0x4000, 2), (Bytes{0x01, 0x02}));
    EXPECT_EQ(Memory(archiver, 0x87, 0x50, 0, 1), (Bytes{0x01}));
}

TEST(DescriptionFile, ErrorsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"gateway 5\n", 1, "\"device\" line must come first"},
        {"device J\n\nwake 07\n", 3, "08 or dd"},
        {"device J\nmemory 0x40 0x68 1 = 3G\n", 2, "bad byte \"3G\""},
        {"device J\nmemory 0x40 0x68 1 30\n", 2, "memory TYPE"},
        {"device J\nmemory 0x40 0x68 1 = f24:x\n", 2, "bad float"},
        {"device J\nrecord 01\n", 2, "outside an archive"},
        {"device J\narchive 5 8bit\nrecord 01 | 02\n", 3, "two-part"},
        {"device J\narchive 5 12bit\n", 2, "block format"},
        {"device J\ngateway 256\n", 2, "gateway number"},
        {"device J\nfrobnicate\n", 2, "unknown statement"},
        {"# header\ndevice A\ngateway 3\narchiver 0x0102 0\n", 2, "archiver is not behind a gateway"},
    };
    for (const auto& c : cases) {
        const sim::DescriptionFile file = sim::ParseDescription(c.text);
        EXPECT_EQ(file.errorLine, c.line) << c.text;
        EXPECT_NE(file.error.find("line " + std::to_string(c.line) + ": "), std::string::npos) << file.error;
        EXPECT_NE(file.error.find(c.says), std::string::npos) << file.error;
        EXPECT_TRUE(file.devices.empty());
    }
}

// An empty text, two devices with gateway number 4, and a device without a gateway next to one
// behind it are all refused.
TEST(DescriptionFile, TheLineMustBeServable) {
    EXPECT_NE(sim::ParseDescription("").error, "");
    EXPECT_NE(sim::ParseDescription("device A\ngateway 4\ndevice B\ngateway 4\n").error.find("gateway number 4"),
              std::string::npos);
    EXPECT_NE(sim::ParseDescription("device A\ndevice B\ngateway 4\n").error, "");
}

// The sample is found three directories above this file, in sim, and served over TCP with a 300 ms
// byte timeout.
TEST(DescriptionFile, TheSampleServesItsNumberAndNewestDay) {
    const auto sample = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "sim" /
                        "sample_meter.txt";
    sim::DescriptionFile file = sim::LoadDescriptionFile(sample.string());
    ASSERT_EQ(file.error, "");
    sim::SimulatorOptions options;
    options.byteTimeout = std::chrono::milliseconds(300);
    sim::Simulator device(std::move(file.devices), options);
    auto line = ProgramEnd::Start(device, Transport::Tcp);
    ASSERT_TRUE(line);
    // Wake answer 08, ack 01, a length of 5 and the five digits "10042".
    EXPECT_EQ(line->Exchange({0x80, 0x08}, 8), (Bytes{0x08, 0x01, 0x05, '1', '0', '0', '4', '2'}));
    // A lone 0x01 after the number draws no further bytes.
    EXPECT_EQ(line->Exchange({0x01}, 0), Bytes{});
    // Day 14.12, hour 0, year 26, then 1.5 and 20.25 as the meter's floats.
    EXPECT_EQ(line->Exchange({0x80, 0x05}, 15), (Bytes{0x08, 0x01, 0x0C, 0x14, 0x12, 0x00, 0x26, 0x7F, 0x40, 0x00,
                                                      0x00, 0x83, 0x22, 0x00, 0x00}));
}

}  // namespace
