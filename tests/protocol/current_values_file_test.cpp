// The current-values file: written from a meter simulated over loopback TCP into a real
// temporary folder and compared byte for byte; its column layout per number of systems and
// channels; and that a failed reading, a meter without a reader class or a full disk never
// leaves a wrong or half-written file behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/decimal_separator.h"
#include "ports/tsocket.h"
#include "protocol/current_values_file.h"
#include "sim/device_values.h"
#include "sim/simulator.h"
#include "support/file_size_limit.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_line.h"
#include "support/simulator_patience.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

Bytes DeviceFloat(float value) { return sim::EncodeDeviceFloat(value, 4); }

// A meter of the JW series (one system, three channels) at 05.03.2026 07:09. Flows are raw ×
// 3515625: G1 raw 2^-10 over the divisor 4 is 858.306884765625, G3 raw 2^-8 13732.91015625,
// M1 raw 2^-12 858.306884765625, M3 raw 2^-20 3.35276126861572265625, Q raw 2^-22
// 0.8381903171539306640625; G2 and M2 are zero.
sim::DeviceDescription JwMeter(const std::string& number) {
    sim::DeviceDescription meter;
    meter.deviceNumber = number;
    meter.PutBytes(0xE1, 0x0C, 0x4000, sim::EncodeUnsigned(0x08, 4));
    meter.PutBytes(0xE1, 0x0C, 0x4004, sim::EncodeUnsigned(0, 4));
    meter.PutBytes(0x40, 0x68, 1, {0x09, 0x07, 0x04, 0x05, 0x03, 0x26});
    Bytes current(80, 0);
    const auto put = [&](size_t at, float value) {
        const Bytes bytes = DeviceFloat(value);
        std::copy(bytes.begin(), bytes.end(), current.begin() + static_cast<long>(at));
    };
    put(0, std::ldexp(1.0f, -10));
    put(8, std::ldexp(1.0f, -12));
    put(16, std::ldexp(1.0f, -22));
    put(24, 4.0f);
    put(28, 70.5f);
    put(32, 45.25f);
    put(44, 6.5f);
    put(48, 4.75f);
    put(52, std::ldexp(1.0f, -8));
    put(60, std::ldexp(1.0f, -20));
    meter.PutBytes(0xE1, 0x0C, 0x500, current);
    meter.PutBytes(0xE1, 0x0C, 0x92, sim::EncodeDeviceFloat(8.5f, 3));
    meter.PutBytes(0x87, 0x52, 0x45, {0x02});
    meter.PutBytes(0x40, 0x68, 8, Bytes(55, 0));
    return meter;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The stem the caller computes from the device number; here a stand-in that makes the sign "№"
// plain, so the test sees that the name comes from it and not from the number itself.
std::string TestStem(std::string_view number) {
    std::string stem(number);
    if (stem.rfind("№", 0) == 0) stem.replace(0, std::string("№").size(), "N");
    return stem;
}

class CurrentValuesFile : public testing::Test {
protected:
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override { platform::SetDecimalSeparator('.'); }

    // Starts the meter on loopback TCP and saves its current values into the folder.
    bool Save(const sim::DeviceDescription& meter, bool showError, const fs::path& folder) {
        sim::Simulator device(meter, Patience());
        auto line = ConnectTo(device, LineKind::Tcp);
        EXPECT_TRUE(line) << device.Error();
        return line && SaveCurrentData(line.get(), showError, folder, TestStem);
    }
    bool Save(const sim::DeviceDescription& meter, bool showError = false) { return Save(meter, showError, folder_); }

    TempFolder temp_;
    const fs::path folder_ = temp_.Path();
    RecordingUiBridge ui_;
};

TEST_F(CurrentValuesFile, IsWrittenByteForByteAndReplacesTheOldFile) {
    const fs::path target = folder_ / "N77_CUR.DAT";
    WriteWhole(target, std::string(400, 'x'));

    ASSERT_TRUE(Save(JwMeter("\xB9" "77")));
    const std::string expected =
        "\xB9" "77\r\n"
        "AC2\r\n"
        "Day Month Year Hour Minute thv G@1.1 G@1.2 G@1.3 M@1.1 M@1.2 M@1.3 t@1.1 t@1.2 t@1.3 "
        "P@1.1 P@1.2 P@1.3 Q@1\r\n"
        "5 3 2026 7 9 8,50 858,307 0 13732,910 858,307 0 3,353 70,50 45,25 0 6,50 4,75 0 0,838\r\n";
    EXPECT_EQ(ReadWhole(target), expected);
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"N77_CUR.DAT"});
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST(CurrentValuesFileText, ColumnsFollowSystemsAndChannels) {
    struct Case {
        int systems;
        bool channel3;
        size_t fields;
    };
    // Six date and temperature fields, then per system 4 groups of 2 or 3 channels and Q.
    const Case cases[] = {{1, false, 15}, {3, false, 33}, {2, true, 32}, {0, true, 6}};
    for (const Case& c : cases) {
        TAllCurData current;
        current.Systems = c.systems;
        current.HasChannel3 = c.channel3;
        current.HasT3 = false;            // does not change the columns
        current.LimitedPressures = true;  // nor does this
        std::istringstream text(CurrentValuesFileText(current));
        std::string number, tag, header, values;
        std::getline(text, number);
        std::getline(text, tag);
        std::getline(text, header);
        std::getline(text, values);
        for (const std::string* line : {&header, &values}) {
            ASSERT_EQ(line->back(), '\r');
            const std::string body = line->substr(0, line->size() - 1);
            EXPECT_EQ(body.find("  "), std::string::npos) << body;
            EXPECT_NE(body.back(), ' ') << body;
            std::istringstream fields(body);
            EXPECT_EQ(static_cast<size_t>(std::distance(std::istream_iterator<std::string>(fields),
                                                        std::istream_iterator<std::string>())),
                      c.fields)
                << c.systems << " systems: " << body;
        }
    }

    platform::SetDecimalSeparator('.');
    TAllCurData two;
    two.Systems = 1;
    two.Values[0][kCurFlow + 1] = 2.0f;
    two.Values[0][kCurPressure + 1] = 0.125f;
    EXPECT_EQ(CurrentValuesFileText(two),
              "\r\nAC2\r\n"
              "Day Month Year Hour Minute thv G@1.1 G@1.2 M@1.1 M@1.2 t@1.1 t@1.2 P@1.1 P@1.2 Q@1\r\n"
              "0 0 0 0 0 0 0 2.000 0 0 0 0 0 0.13 0\r\n");
}

TEST_F(CurrentValuesFile, AMeterWithoutAReaderClassGivesNoFile) {
    sim::DeviceDescription meter = JwMeter("");
    meter.PutBytes(0xE1, 0x0C, 0x4000, sim::EncodeUnsigned(0x0100, 4));  // word 1 without bit 3
    EXPECT_FALSE(Save(meter, true));
    EXPECT_TRUE(FolderNames(folder_).empty());
    EXPECT_TRUE(ui_.Messages().empty());
}

// A number-less file "_CUR.DAT" would belong to no meter, and every such meter would
// overwrite it.
TEST_F(CurrentValuesFile, AMeterWithoutANumberGivesNoFile) {
    EXPECT_FALSE(Save(JwMeter(""), true));
    EXPECT_TRUE(FolderNames(folder_).empty());
    EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(CurrentValuesFile, AFailedReadingLeavesTheOldFileAsItWas) {
    const fs::path target = folder_ / "77_CUR.DAT";
    WriteWhole(target, "old\r\n");
    sim::DeviceDescription meter = JwMeter("77");
    meter.memory.erase({0x40, 0x68, 8});  // the totals cannot be read
    EXPECT_FALSE(Save(meter));
    EXPECT_EQ(ReadWhole(target), "old\r\n");
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"77_CUR.DAT"});
}

TEST_F(CurrentValuesFile, AFullDiskIsAFailureAndTheOldFileStays) {
    const fs::path target = folder_ / "77_CUR.DAT";
    WriteWhole(target, "old\r\n");
    bool saved1 = true;
    bool saved2 = true;
    {
        const FileSizeLimit fullDisk(64);  // writes past 64 bytes fail
        saved1 = Save(JwMeter("77"), true);
        saved2 = Save(JwMeter("77"), false);
    }

    EXPECT_FALSE(saved1);
    EXPECT_FALSE(saved2);
    EXPECT_EQ(ReadWhole(target), "old\r\n");
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"77_CUR.DAT"});
    const auto messages = ui_.Messages();
    ASSERT_EQ(messages.size(), 1u);  // only the call that asked for messages shows one
    EXPECT_EQ(messages[0].text, "Невозможно создать Файл с именем Номер_прибора_CUR.DAT");
    EXPECT_EQ(messages[0].caption, "ОШИБКА ЗАПИСИ");
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
}

TEST_F(CurrentValuesFile, AFolderThatCannotTakeTheFileIsAFailure) {
    EXPECT_FALSE(Save(JwMeter("77"), true, folder_ / "missing"));
    EXPECT_EQ(ui_.Messages().size(), 1u);
    EXPECT_TRUE(FolderNames(folder_).empty());
}

}  // namespace
