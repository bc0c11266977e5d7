// The archiver download and direct readings of this process never write one meter's files at
// the same time: the download claims each meter as a direct reading does, leaves a meter that
// another job is reading alone (its packets read and dropped, nothing written, the next meter
// read as usual), and holds its claim while it writes the meter.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/archiver_line.h"
#include "reader/device_in_reading.h"
#include "sim/archiver_stream.h"
#include "sim/day_records.h"
#include "sim/meter_catalog.h"
#include "storage/global_settings.h"
#include "support/recording_ui_bridge.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

// A J meter with one day record, as the archiver holds it.
sim::ArchivedMeter JMeter(const std::string& number) {
    sim::BaseDayRecord record;
    record.stamp = {1, 2, 24, 3};
    record.minutes = {1440, 0, 0, 0};
    record.floats = {1, 2, 3, 4, 5, 6, 7};
    sim::ArchivedMeter meter;
    meter.number = number;
    meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    meter.days = {sim::EncodeDayRecord(record)};
    return meter;
}

class ArchiverClaims : public testing::Test {
protected:
    ArchiverClaims() { platform::SetDecimalSeparator(','); }

    // One download of the meters over the simulated archiver's serial line.
    ReadingResult Download(const std::vector<sim::ArchivedMeter>& meters, Reading::CodeHook hook = {}) {
        sim::SimulatorOptions options;
        options.byteTimeout = 300ms;
        sim::DeviceDescription description = sim::ArchiverHolding(sim::DumpPackets(meters));
        description.announcePeriod = 100ms;
        sim::Simulator archiver(description, options);
        if (!archiver.StartPty()) {
            ADD_FAILURE() << archiver.Error();
            return {};
        }
        RS232 line(19200, false);
        RS232_PortName.Set(archiver.SlavePath());
        const ArchiverPortChoice choice = ChooseArchiverPort(folder.Path().string());
        EXPECT_TRUE(line.Open(choice.portName));
        line.SetTimeout(500);
        EXPECT_TRUE(ArchiverPresent(&line, choice));
        ReadingOptions readingOptions;
        readingOptions.readAll = readingOptions.readHours = true;
        readingOptions.connectType = LorvenixiveDataClass::kArchiverConnectType;
        Reading reading;
        reading.Start(&line, folder.Path(), readingOptions, std::move(hook));
        return reading.Finish();
    }

    std::set<std::string> FilesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_F(ArchiverClaims, AMeterAnotherJobIsReadingIsSkippedAndTheNextOneIsWritten) {
    const std::string earlier = "the direct reading's day file";
    WriteFileBytes(folder.Path() / "7_Days.ARH", earlier);
    std::vector<std::string> numbers;
    ReadingResult result;
    {
        DeviceInReading directReading(folder.Path(), "7");
        ASSERT_TRUE(directReading.Claimed());
        result = Download({JMeter("7"), JMeter("8")}, [&](LorvenixiveDataClass& job, int code) {
            if (code == kStatusNumberReceived) numbers.push_back(job.DeviceNumber);
        });
    }
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 4, 6, 6, 9, 18, 5, 21}));
    EXPECT_EQ(numbers, std::vector<std::string>({"7", "8"}));
    EXPECT_EQ(FileBytes(folder.Path() / "7_Days.ARH"), earlier);
    EXPECT_EQ(FilesInFolder(), std::set<std::string>({"7_Days.ARH", "8_Days.ARH", "8_Total.ARH"}));
    // The download gave back the claims it took.
    EXPECT_TRUE(DeviceInReading(folder.Path(), "8").Claimed());
}

TEST_F(ArchiverClaims, AMeterIsHeldWhileTheDownloadWritesItAndFreedAfterIt) {
    std::vector<std::string> heldAtFirstRecord;
    bool firstFreedDuringSecond = false;
    const ReadingResult result = Download({JMeter("7"), JMeter("8")}, [&](LorvenixiveDataClass& job, int code) {
        if (code != kStatusDayRecord) return;
        // What a direct reading of each meter would find when it claims it now.
        for (const char* number : {"7", "8"})
            if (!DeviceInReading(folder.Path(), number).Claimed()) heldAtFirstRecord.push_back(job.DeviceNumber + ":" + number);
        if (job.DeviceNumber == "8") firstFreedDuringSecond = DeviceInReading(folder.Path(), "7").Claimed();
    });
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 4, 6, 9, 18, 6, 9, 18, 5, 21}));
    EXPECT_EQ(heldAtFirstRecord, std::vector<std::string>({"7:7", "8:8"}));
    EXPECT_TRUE(firstFreedDuringSecond);
    EXPECT_TRUE(DeviceInReading(folder.Path(), "8").Claimed());
}

}  // namespace
