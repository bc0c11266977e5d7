// Pieces of the archiver download on their own: the configuration line of the archiver's files
// for each series, the packets read as data, and where the archiver's line is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reader/archiver_line.h"
#include "reader/archiver_packets.h"
#include "reader/in_job.h"
#include "storage/global_settings.h"
#include "support/recording_ui_bridge.h"

namespace {

using Job = LorvenixiveDataClass;

// Each case sets nothing but series flags, and BuildConfigLine writes "CFG " followed by the tag
// and a newline, or nothing after the blank when no series matches. The expected lines give the
// order of tests: Series7 with one to three circuits comes first, and with another count it leaves
// the tag empty even beside U and J. Then come U or W2Bit4, G5 only together with F or L, F, L, J
// with HasIdentWord2 as JW, plain J, and last G.
TEST(ArchiverConfigLine, TheFirstMatchingSeriesNamesTheTag) {
    struct Case {
        const char* what;
        void (*setFlags)(Job&);
        const char* line;
    };
    const Case cases[] = {
        {"J7", [](Job& j) { j.Series7 = true, j.Circuits7 = 1, j.SeriesJ = true; }, "CFG SER:J7\n"},
        {"G7", [](Job& j) { j.Series7 = true, j.Circuits7 = 2; }, "CFG SER:G7\n"},
        {"U7", [](Job& j) { j.Series7 = true, j.Circuits7 = 3; }, "CFG SER:U7\n"},
        {"Series7 with another circuit count names nothing, whatever else is set",
         [](Job& j) { j.Series7 = true, j.Circuits7 = 4, j.SeriesU = j.SeriesJ = true; }, "CFG \n"},
        {"U", [](Job& j) { j.SeriesU = j.SeriesF = true; }, "CFG SER:U\n"},
        {"W2Bit4 is U as well", [](Job& j) { j.W2Bit4 = true; }, "CFG SER:U\n"},
        {"G5", [](Job& j) { j.SeriesF = j.SeriesF5 = j.SeriesG5 = true; }, "CFG SER:G5\n"},
        {"G5 flag with L", [](Job& j) { j.SeriesL = j.SeriesG5 = true; }, "CFG SER:G5\n"},
        {"F", [](Job& j) { j.SeriesF = true; }, "CFG SER:F\n"},
        {"F with L", [](Job& j) { j.SeriesF = j.SeriesL = true; }, "CFG SER:F\n"},
        {"L", [](Job& j) { j.SeriesL = true; }, "CFG SER:L\n"},
        {"JW", [](Job& j) { j.SeriesJ = j.HasIdentWord2 = true; }, "CFG SER:JW\n"},
        {"J", [](Job& j) { j.SeriesJ = true, j.SeriesG = true; }, "CFG SER:J\n"},
        {"G", [](Job& j) { j.SeriesG = true; }, "CFG SER:G\n"},
        {"G5 flag alone names nothing", [](Job& j) { j.SeriesG5 = true; }, "CFG \n"},
        {"none", [](Job&) {}, "CFG \n"},
    };
    RecordingUiBridge ui;
    TempFolder folder;
    // Every case runs in its own RunInJob call, which returns false when the job never ends. The
    // line is copied out inside the callback, where the job is reachable.
    for (const Case& c : cases) {
        std::string line;
        ASSERT_TRUE(RunInJob(nullptr, folder.Path(), [&](Job& job) {
            c.setFlags(job);
            job.BuildConfigLine();
            line = job.ConfigLine;
        }));
        EXPECT_EQ(line, c.line) << c.what;
    }
}

// PacketDeviceNumber skips the leading byte and takes the text up to the first zero byte. A lone
// leading byte gives an empty number.
TEST(ArchiverPackets, ContentsAreTakenFromTheirPlaces) {
    const std::vector<uint8_t> device = {1, '1', '2', '3', '4'};
    EXPECT_EQ(PacketDeviceNumber(device), "1234");
    EXPECT_EQ(PacketDeviceNumber(std::vector<uint8_t>{1, '5', 0, '6'}), "5");
    EXPECT_EQ(PacketDeviceNumber(std::vector<uint8_t>{1}), "");
    EXPECT_EQ(PacketDeviceNumber(std::vector<uint8_t>{1, 0xC0, '1', '2'}), "А12");  // code page 1251

    // PacketIdentValue wants a leading 2 and four more bytes, read most significant first; a
    // shorter packet or another leading byte gives no value. PacketIdentWord2 reads its four bytes
    // the same way, from the very start.
    EXPECT_EQ(PacketIdentValue(std::vector<uint8_t>{2, 0x61, 0x00, 0x01, 0x08}), 0x61000108u);
    EXPECT_EQ(PacketIdentValue(std::vector<uint8_t>{2, 0x61, 0x00, 0x01}), std::nullopt);
    EXPECT_EQ(PacketIdentValue(std::vector<uint8_t>{3, 0x61, 0x00, 0x01, 0x08}), std::nullopt);
    EXPECT_EQ(PacketIdentWord2(std::vector<uint8_t>{0x80, 0x00, 0x01, 0x18}), 0x80000118u);

    // Each byte holds its own offset, so the expected values show where things are taken from: the
    // stamp comes from offsets 4, 5, 2 and 6, and the 48-byte block runs from offset 8 to 55. At
    // 55 bytes the packet is too short and gives nothing.
    std::vector<uint8_t> totals(56);
    for (size_t i = 0; i < totals.size(); ++i) totals[i] = uint8_t(i);
    const auto parsed = PacketTotals(totals);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->stamp, (std::array<uint8_t, 4>{4, 5, 2, 6}));  // day, month, hour, year
    EXPECT_EQ(parsed->block.front(), 8);
    EXPECT_EQ(parsed->block.back(), 55);
    totals.pop_back();
    EXPECT_FALSE(PacketTotals(totals));
}

// With an empty sysfs folder no USB archiver is found, so the choice falls back to the configured
// RS232_PortName and is not on USB. The setting is put back so later tests see it unchanged.
TEST(ArchiverLine, AnArchiverOnUsbIsTakenWithoutItsAnnouncement) {
    TempFolder sysfs;
    const std::string configuredBefore = RS232_PortName.Get();
    RS232_PortName.Set("/dev/ttyS7");
    const ArchiverPortChoice configured = ChooseArchiverPort(sysfs.Path().string());
    EXPECT_EQ(configured.portName, "/dev/ttyS7");
    EXPECT_FALSE(configured.onUsb);
    RS232_PortName.Set(configuredBefore);

    // An archiver's tty: vendor 0483, product 5740 two levels above it, linked from class/tty.
    namespace fs = std::filesystem;
    // The class/tty entry is a relative link that goes two levels up and back down into the
    // device. The ids are reachable from the link's real directory, not from class/tty itself, and
    // the expected port name is /dev/ plus the tty's name.
    const fs::path device = fs::path("devices") / "usb1" / "1-3";
    fs::create_directories(sysfs.Path() / device / "1-3:1.0" / "tty" / "ttyACM4");
    std::ofstream(sysfs.Path() / device / "idVendor") << "0483\n";
    std::ofstream(sysfs.Path() / device / "idProduct") << "5740\n";
    fs::create_directories(sysfs.Path() / "class" / "tty");
    fs::create_directory_symlink(fs::path("..") / ".." / device / "1-3:1.0" / "tty" / "ttyACM4",
                                 sysfs.Path() / "class" / "tty" / "ttyACM4");
    const ArchiverPortChoice usb = ChooseArchiverPort(sysfs.Path().string());
    EXPECT_EQ(usb.portName, "/dev/ttyACM4");
    EXPECT_TRUE(usb.onUsb);
    EXPECT_TRUE(ArchiverPresent(nullptr, usb));  // the line is not even looked at
}

}  // namespace
