// The read sequence of one meter against the simulated device: the
// rules of an archive kind (new records up to the first old one, the stop byte, the mark that
// moves only once the kind's files are safely closed), the failures that end a reading, a stop
// inside an archive, and a device that another job is reading already. The line is loopback
// TCP, whose resynchronisation costs no second of silence per command as a serial line's does.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/reading.h"
#include "in_job.h"
#include "platform/decimal_separator.h"
#include "reader/device_file_stem.h"
#include "reader/device_in_reading.h"
#include "sim/device_values.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t kStopByte = 0x08;
const std::string kConfigLine = "CFG SER:J\n";
const std::string kNumber = "12345";

// A J meter's day record: base layout, no totals in it, seven floats from offset 12.
std::vector<uint8_t> JDayRecord(int day, float heat) {
    sim::BaseDayRecord record;
    record.stamp = {day, 6, 24, 10};
    record.minutes = {1440, 30, 90, 0};
    record.floats = {heat, 2.5f, 2.25f, 70.5f, 40.25f, 6, 5.5f};
    return sim::EncodeDayRecord(record);
}

// The mark a record of the day (June 2024, hour 10) leaves: its stamp, first byte lowest.
uint32_t MarkOfDay(int day) { return 0x24100600u | uint32_t(sim::EncodeBcd(day)); }

sim::DeviceDescription JMeterWithDays(const std::vector<int>& days) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::J, kNumber);
    sim::ClockChip clock;
    clock.day = 16, clock.month = 6, clock.year = 24, clock.hour = 9;
    clock.totals = {{0.5f, 0.25f, 0, 0, 0.75f, 0}, {1000, 2000, 0, 0, 300, 0}, 0, {1500, 0}};
    sim::SetClockChip(meter, clock);
    std::vector<std::vector<uint8_t>> records;
    for (int day : days) records.push_back(JDayRecord(day, float(day)));
    sim::SetDayRecords(meter, records);
    return meter;
}

// A J meter with one day record that also has identification word 2 and zero current values,
// so that its reading writes the current-values file too.
sim::DeviceDescription JMeterWithCurrentValues(const std::string& number) {
    sim::DeviceDescription meter = JMeterWithDays({15});
    meter.deviceNumber = number;
    meter.PutBytes(sim::kIdentDevType1, sim::kIdentDevAddr, sim::kIdentCell1, sim::EncodeUnsigned(0x108, 4));
    for (uint8_t devType : {sim::kIdentDevType1, sim::kIdentDevType2})
        meter.PutBytes(devType, sim::kIdentDevAddr, sim::kIdentCell2, sim::EncodeUnsigned(0, 4));
    meter.PutBytes(0xE1, 0x0C, 0x500, std::vector<uint8_t>(80, 0));
    meter.PutBytes(0xE1, 0x0C, 0x92, std::vector<uint8_t>(3, 0));
    meter.PutBytes(0x87, 0x52, 0x45, {0x02});
    meter.PutBytes(0x40, 0x68, 1, {0x09, 0x07, 0x04, 0x05, 0x03, 0x26});
    meter.PutBytes(0x40, 0x68, 8, std::vector<uint8_t>(55, 0));
    return meter;
}

size_t RecordLines(const std::string& fileBytes) {
    size_t lines = 0;
    for (size_t at = fileBytes.find("\r\n"); at != std::string::npos; at = fileBytes.find("\r\n", at + 2)) ++lines;
    return lines < 4 ? 0 : lines - 4;  // after the header block
}

// Whether the program answered a block of the day archive with the stop byte: among its bytes
// after the day command and before its next wake byte.
bool StopByteSent(sim::Simulator& device) {
    const auto sent = device.Log().Received();
    const uint8_t dayCommand[] = {0x80, 0x05};
    auto at = std::search(sent.begin(), sent.end(), std::begin(dayCommand), std::end(dayCommand));
    if (at == sent.end()) return false;
    const auto nextWake = std::find(at + 2, sent.end(), uint8_t{0x80});
    return std::find(at + 2, nextWake, kStopByte) != nextWake;
}

// The job may end before the simulator has taken its last byte off the line: wait for it, bounded.
bool StopByteArrives(sim::Simulator& device) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!StopByteSent(device)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ReadSequence : public testing::Test {
protected:
    ReadSequence() { platform::SetDecimalSeparator(','); }

    std::filesystem::path File(const std::string& name) const { return folder.Path() / name; }
    void SeedReadState(uint32_t dayMark) { WriteFileBytes(File(kNumber + "_OldDates.DAT"), ReadStateBytes(dayMark, kConfigLine)); }

    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_F(ReadSequence, ADayArchiveIsReadUpToItsFirstRecordNotNewerThanTheMark) {
    struct Case {
        const char* what;
        std::vector<int> days;  // newest first
        uint32_t mark;
        std::vector<int> codes;
        std::optional<size_t> dayLines;  // nullopt: the earlier day file stays as it was
        bool stopByte;
        uint32_t markAfter;
    };
    const Case cases[] = {
        {"three new, then an old one", {15, 14, 13, 12, 11}, MarkOfDay(12),
         {1, 3, 6, 9, 18, 18, 18, 26, 24, 5, 21}, 3, true, MarkOfDay(15)},
        {"all new, to the archive's end", {15, 14}, 0, {1, 3, 6, 9, 18, 18, 26, 24, 5, 21}, 2, false, MarkOfDay(15)},
        {"nothing newer", {15, 14}, MarkOfDay(15), {1, 3, 6, 9, 14, 26, 24, 5, 21}, std::nullopt, true, MarkOfDay(15)},
        {"empty archive", {}, MarkOfDay(15), {1, 3, 6, 9, 12, 26, 24, 5, 21}, std::nullopt, false, MarkOfDay(15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string earlier = "an earlier job's day file";
        WriteFileBytes(File(kNumber + "_Days.ARH"), earlier);
        SeedReadState(c.mark);
        const std::string seededState = FileBytes(File(kNumber + "_OldDates.DAT"));
        sim::Simulator device(JMeterWithDays(c.days), Patience());

        const ReadingResult result = ReadDevice(device, folder.Path());
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes, c.codes) << device.Log().Dump();
        EXPECT_EQ(result.dayMark, c.markAfter);
        EXPECT_EQ(c.stopByte ? StopByteArrives(device) : StopByteSent(device), c.stopByte) << device.Log().Dump();
        const std::string days = FileBytes(File(kNumber + "_Days.ARH"));
        const std::string totals = FileBytes(File(kNumber + "_Total.ARH"));
        if (c.dayLines) {
            EXPECT_EQ(RecordLines(days), *c.dayLines) << days;
            EXPECT_EQ(RecordLines(totals), 1u) << totals;  // the clock chip's totals, once
            EXPECT_EQ(result.dayEndText, "15-06-2024 10");
        } else {
            EXPECT_EQ(days, earlier);
            EXPECT_EQ(totals, "<missing>");
        }
        // An empty archive leaves the read state alone; any other completed kind saves it.
        const std::string state = FileBytes(File(kNumber + "_OldDates.DAT"));
        if (c.codes[4] == kStatusDayEmpty) {
            EXPECT_EQ(state, seededState);
        }
        std::ostringstream markLine;
        markLine << "\r\n0x" << std::hex << c.markAfter << "\r\n";
        EXPECT_NE(state.find(markLine.str()), std::string::npos) << state;
        std::filesystem::remove_all(folder.Path() / "");
        std::filesystem::create_directory(folder.Path());
    }
}

TEST_F(ReadSequence, AShortRecordCarriesNoBytesOfTheRecordBeforeIt) {
    sim::DeviceDescription meter = JMeterWithDays({});
    std::vector<uint8_t> shortRecord = JDayRecord(14, 14);
    shortRecord.resize(8);  // the stamp, TNORM and TMIN only
    sim::SetDayRecords(meter, {JDayRecord(15, 15), shortRecord});
    SeedReadState(0);
    sim::Simulator device(meter, Patience());

    const ReadingResult result = ReadDevice(device, folder.Path());
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 9, 18, 18, 26, 24, 5, 21}));
    const std::string days = FileBytes(File(kNumber + "_Days.ARH"));
    const std::string lines = days.substr(days.find("15-06-2024"));
    EXPECT_EQ(lines,
              "15-06-2024 10 15 2,5 2,25 70,5 40,25 6 5,5 24,000 0,500 1,500 0,000\r\n"
              "14-06-2024 10 0 0 0 0 0 0 0 24,000 0,500 0,000 0,000\r\n");
}

TEST_F(ReadSequence, AKindWhoseFileCannotBeWrittenFailsWithItsCodeAndKeepsItsMark) {
    SeedReadState(MarkOfDay(12));
    const std::string seededState = FileBytes(File(kNumber + "_OldDates.DAT"));
    // A disk that is full: every write of the day file fails, at the latest when it is closed.
    std::filesystem::create_symlink("/dev/full", File(kNumber + "_Days.ARH"));
    sim::Simulator device(JMeterWithDays({15, 14, 13, 12}), Patience());

    const ReadingResult result = ReadDevice(device, folder.Path());
    ASSERT_TRUE(result.ended);
    ASSERT_GE(result.codes.size(), 3u);
    EXPECT_EQ(result.codes[result.codes.size() - 2], kStatusDayFileFailed);
    EXPECT_EQ(std::count_if(result.codes.begin(), result.codes.end(), [](int code) { return code >= 100; }), 1);
    EXPECT_EQ(result.dayMark, MarkOfDay(12));
    EXPECT_EQ(FileBytes(File(kNumber + "_OldDates.DAT")), seededState);
}

TEST_F(ReadSequence, FailedExchangesEndTheReadingWithCode104AndMoveNoMark) {
    struct Case {
        const char* what;
        std::function<void(sim::DeviceDescription&)> spoilMeter;
        int goodExchanges;  // before the one that fails with the status
        std::vector<int> codes;
    };
    const auto keep = [](sim::DeviceDescription&) {};
    const Case cases[] = {
        {"no identification", [](sim::DeviceDescription& meter) { meter.memory.clear(); }, -1, {1, 3, 104, 21}},
        // Exchanges: identification word 1, the device number, the day archive.
        {"the number command refused", keep, 1, {1, 3, 104, 21}},
        {"the day archive's chips failed", keep, 2, {1, 3, 6, 9, 104, 21}},
        {"the clock's totals missing",
         [](sim::DeviceDescription& meter) {
             std::erase_if(meter.memory, [](const auto& cell) {
                 return cell.first.devType == sim::kClockDevType && cell.first.wireCell >= 8;
             });
         },
         -1, {1, 3, 6, 9, 18, 18, 104, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeedReadState(MarkOfDay(12));
        const std::string seededState = FileBytes(File(kNumber + "_OldDates.DAT"));
        sim::DeviceDescription meter = JMeterWithDays({14, 13});
        c.spoilMeter(meter);
        sim::Simulator device(meter, Patience());
        if (c.goodExchanges >= 0) {
            if (c.goodExchanges > 0) device.Faults().Push(sim::Fault::None(), c.goodExchanges);
            device.Faults().Push(sim::Fault::Status(2));
        }

        const ReadingResult result = ReadDevice(device, folder.Path());
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes, c.codes) << device.Log().Dump();
        EXPECT_EQ(FileBytes(File(kNumber + "_OldDates.DAT")), seededState);
    }
}

TEST_F(ReadSequence, AStopInsideAnArchiveTellsTheDeviceAndEndsWithoutACode) {
    SeedReadState(0);
    const std::string seededState = FileBytes(File(kNumber + "_OldDates.DAT"));
    sim::Simulator device(JMeterWithDays({15, 14, 13}), Patience());
    const ReadingResult result = ReadDevice(device, folder.Path(), {}, [](LorvenixiveDataClass& job, int code) {
        if (code == kStatusDayRecord) job.Terminate();
    });
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 9, 18, 21}));
    EXPECT_TRUE(StopByteArrives(device)) << device.Log().Dump();
    EXPECT_EQ(RecordLines(FileBytes(File(kNumber + "_Days.ARH"))), 1u);  // written and closed
    EXPECT_EQ(FileBytes(File(kNumber + "_OldDates.DAT")), seededState);
}

TEST_F(ReadSequence, ADeviceThatAnotherJobIsReadingIsLeftAlone) {
    SeedReadState(0);
    const std::string seededState = FileBytes(File(kNumber + "_OldDates.DAT"));
    sim::Simulator device(JMeterWithDays({15, 14}), Patience());
    {
        // The same folder named another way is the same device.
        DeviceInReading otherJob(folder.Path() / "." / "", kNumber);
        ASSERT_TRUE(otherJob.Claimed());
        const ReadingResult result = ReadDevice(device, folder.Path());
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 104, 21}));
        EXPECT_EQ(result.deviceNumber, kNumber);
        EXPECT_EQ(FileBytes(File(kNumber + "_Days.ARH")), "<missing>");
        EXPECT_EQ(FileBytes(File(kNumber + "_OldDates.DAT")), seededState);
    }
    // Given back when the other job ends; another device or folder was never taken.
    DeviceInReading again(folder.Path(), kNumber);
    EXPECT_TRUE(again.Claimed());
    EXPECT_FALSE(DeviceInReading(folder.Path(), kNumber).Claimed());
    EXPECT_TRUE(DeviceInReading(folder.Path(), "12346").Claimed());
    EXPECT_TRUE(DeviceInReading(folder.Path() / "sub", kNumber).Claimed());
}

TEST_F(ReadSequence, ARegisterMeterReadsNoDayArchiveAndNamesItsHourFileREG) {
    sim::Simulator device(sim::CatalogMeter(sim::Series::Register, kNumber), Patience());
    SeedReadState(0);
    const ReadingResult result = ReadDevice(device, folder.Path(), {.readHours = true});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 8, 13, 26, 24, 5, 21}));
    EXPECT_EQ(result.hourFileName, kNumber + "_Hours.REG");
}

// The number is code page 1251 text: the windows get it as UTF-8, every file of the meter is
// named after that one text, and the header lines carry the device's own bytes.
TEST_F(ReadSequence, TheDeviceNumberIsOneTextInEveryFileNameAndItsBytesInEveryHeader) {
    struct Case {
        const char* what;
        std::string bytes;  // as the device sends them
        std::string shown;  // as the windows get it
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"Cyrillic letter", "\xC0" "12", "А12"},
        {"path characters", "../up", "../up"},
        {"separators, control bytes, invalid UTF-8, 0x98", "a/b\\\r\x98\xFF\x01", "a/b\\\r\xC2\x98я\x01"},
        {"UTF-8 bytes taken as 1251", "\xE2\x84\x96" "7", "в„–7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directory(folder.Path());
        const std::string stem = DeviceFileStem(c.shown);
        WriteFileBytes(File(stem + "_OldDates.DAT"), ReadStateBytes(0, kConfigLine));
        sim::Simulator device(JMeterWithCurrentValues(c.bytes), Patience());
        const ReadingResult result = ReadDevice(device, folder.Path(), {.connectType = 2});
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes.back(), kStatusJobEnded);
        EXPECT_EQ(std::count(result.codes.begin(), result.codes.end(), kStatusDone), 1) << testing::PrintToString(result.codes);
        EXPECT_EQ(result.deviceNumber, c.shown);
        EXPECT_EQ(result.dayFileName, stem + "_Days.ARH");
        EXPECT_EQ(result.oldDatesFileName, stem + "_OldDates.DAT");
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            names.insert(name);
            EXPECT_EQ(name.rfind(stem + "_", 0), 0u) << name;
            if (name.ends_with(".ARH") || name.ends_with("_CUR.DAT")) {
                EXPECT_EQ(FileBytes(entry.path()).substr(0, c.bytes.size() + 2), c.bytes + "\r\n") << name;
            }
        }
        for (const char* suffix : {"_Days.ARH", "_OldDates.DAT", "_CUR.DAT"}) EXPECT_EQ(names.count(stem + suffix), 1u) << suffix;
        // Nothing lands beside the folder.
        EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "up_Days.ARH"));
    }
}

TEST_F(ReadSequence, MonthAndJournalArchivesAreReadByTheSameRulesAndKeepTheirMarks) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::JW, kNumber);
    // Word 2 announces a journal (bit 31) and a month archive (bit 25).
    for (uint8_t devType : {sim::kIdentDevType1, sim::kIdentDevType2})
        meter.PutBytes(devType, sim::kIdentDevAddr, sim::kIdentCell2, sim::EncodeUnsigned(0x82000000, 4));
    std::vector<uint8_t> month = JDayRecord(1, 1);  // any record: its stamp is what matters here
    month[0] = 0x01, month[1] = 0x05, month[2] = 0x00, month[3] = 0x24;
    meter.archives[0x27] = {sim::BlockFormat::Bits8, {{month, {}}}};
    // Journal records: day, month, hour, minute, year, event code; the third is the mark's.
    meter.archives[0x24] = {sim::BlockFormat::Bits8,
                            {{{0x16, 0x06, 0x10, 0x45, 0x24, 0x07}, {}},
                             {{0x16, 0x06, 0x10, 0x44, 0x24, 0x03}, {}},
                             {{0x15, 0x06, 0x23, 0x59, 0x24, 0x01}, {}}}};
    WriteFileBytes(File(kNumber + "_OldDates.DAT"),
                   WithCrLf("0x0\n0x0\n0x59230615\n0x24\n" + kConfigLine + "0x0\n"));
    sim::Simulator device(meter, Patience());

    const ReadingResult result = ReadDevice(device, folder.Path());
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 9, 12, 23, 26, 11, 20, 20, 5, 21})) << device.Log().Dump();
    const std::string state = FileBytes(File(kNumber + "_OldDates.DAT"));
    // Hour, day, journal mark, journal year, configuration, month mark.
    EXPECT_EQ(state.substr(0, state.find("CFG")), "0x0\r\n0x0\r\n0x45100616\r\n0x24\r\n");
    EXPECT_NE(state.find(kConfigLine.substr(0, kConfigLine.size() - 1) + "\r\n0x24000501\r\n"), std::string::npos)
        << state;
    EXPECT_EQ(RecordLines(FileBytes(File(kNumber + "_Jurnal.DAT"))), 2u);
}

}  // namespace
