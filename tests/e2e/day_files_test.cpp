// Whole readings of meters of every day-record layout family against the simulator, over a
// serial line (pseudo-terminal) and loopback TCP: the day and day-totals files compared byte
// for byte with files built here from the values put into the simulated meter; a second
// reading after new days writes only those; a reading cut after some records loses nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/day_samples.h"
#include "e2e/expected_text.h"
#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/in_job.h"
#include "sim/device_values.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

const std::string kNumber = "4711";

sim::SimulatorOptions Patience() {
    sim::SimulatorOptions options;
    options.byteTimeout = 500ms;
    return options;
}

std::string HeaderBlock(const std::string& configLine, const char* tag, const std::string& columns) {
    return HeaderText(kNumber, configLine, tag, columns);
}

// One layout family: the meter, and the two files a first reading must leave.
struct Family {
    std::string name;
    sim::DeviceDescription meter;
    bool readAll = false;  // F7 meters read their short configuration line themselves
    std::string configLine;
    std::string days;    // expected text, "\n" line ends
    std::string totals;
    // With readAll: the first lines of the read-state file after the reading (the marks of the
    // kinds not read are 0).
    std::string stateLines;
};

// A meter of the series holding the sample's record, and the two files its reading leaves.
Family FamilyOf(const std::string& name, sim::Series series, const std::string& configLine, const DaySample& sample,
                bool readAll = false) {
    Family family{name, sim::CatalogMeter(series, kNumber), readAll, configLine, "", "", ""};
    sim::SetDayRecords(family.meter, {sample.record});
    family.days = HeaderBlock(configLine, "AD", sample.dayColumns) + sample.dayLine;
    family.totals = HeaderBlock(configLine, "AT", sample.totalsColumns) + sample.totalsLine;
    return family;
}

std::string ConfigLineOf(sim::Series series) { return std::string("CFG SER:") + sim::SeriesName(series) + " dTMIN:3,00\n"; }

const std::string kJwConfig = ConfigLineOf(sim::Series::JW);

// The JW meter with the days, newest first, and its two files after a reading of them.
Family JwFamilyOf(const std::vector<int>& days, const std::vector<int>& written) {
    Family family{"jw", sim::CatalogMeter(sim::Series::JW, kNumber), false, kJwConfig, "", "", ""};
    std::vector<std::vector<uint8_t>> records;
    for (int day : days) records.push_back(JwDay(day).record);
    sim::SetDayRecords(family.meter, records);
    const DaySample names = JwDay(1);
    family.days = HeaderBlock(kJwConfig, "AD", names.dayColumns);
    family.totals = HeaderBlock(kJwConfig, "AT", names.totalsColumns);
    for (int day : written) {
        const DaySample jwDay = JwDay(day);
        family.days += jwDay.dayLine;
        family.totals += jwDay.totalsLine;
    }
    return family;
}

Family JwFamily() { return JwFamilyOf({15, 14}, {15, 14}); }

// J and G: one totals line from the clock chip, stamped day, month, hour, year.
Family ClockTotalsFamily(sim::Series series, const std::string& name) {
    Family family = FamilyOf(name, series, ConfigLineOf(series), PlainDay({1, 12, 25, 0}, 12.5f, 1440));
    const sim::DayStamp clockStamp{2, 12, 25, 8};
    const PlainTotals totals = PlainTotalsOf(clockStamp, 400);
    sim::ClockChip clock;
    clock.day = clockStamp.day, clock.month = clockStamp.month, clock.year = clockStamp.year, clock.hour = clockStamp.hour;
    clock.minute = 30;
    clock.totals = totals.part;
    sim::SetClockChip(family.meter, clock);
    family.totals = HeaderBlock(family.configLine, "AT", totals.columns) + totals.line;
    return family;
}

Family JFamily() { return ClockTotalsFamily(sim::Series::J, "j"); }
Family GFamily() { return ClockTotalsFamily(sim::Series::G, "g"); }

Family LFamily() { return FamilyOf("l", sim::Series::L, ConfigLineOf(sim::Series::L), LfDay(false)); }
Family FFamily() { return FamilyOf("f", sim::Series::F, ConfigLineOf(sim::Series::F), LfDay(true)); }
// An F meter by its layout.
Family F5Family() { return FamilyOf("f5", sim::Series::F5, ConfigLineOf(sim::Series::F5), LfDay(true)); }
Family G5Family() { return FamilyOf("g5", sim::Series::G5, ConfigLineOf(sim::Series::G5), G5Day()); }
Family VolumeFamily() { return FamilyOf("volume", sim::Series::Volume, "CFG dTMIN:3,00\n", VolumeDay()); }

// Three systems: records in two parts on the U series, 8-bit otherwise.
Family ThreeSystemFamily(sim::Series series, const std::string& name, int q) {
    return FamilyOf(name, series, "CFG SER:U dTMIN:3,00\n", ThreeSystemDay(ThreeSystemFloatColumns(series), q));
}

Family UFamily() { return ThreeSystemFamily(sim::Series::U, "u", 3); }
Family U40Family() { return ThreeSystemFamily(sim::Series::U40, "u40", 9); }
Family ThreeSystem19Family() { return ThreeSystemFamily(sim::Series::ThreeSystem19, "three_system19", 3); }

// The F7 platform: 16-bit blocks; these meters read their short configuration line themselves.
Family CircuitsFamily(sim::Series series, const std::string& name, int circuitCount) {
    const std::string configLine = std::string("CFG SER:") + sim::SeriesName(series) + "\n";
    Family family = FamilyOf(name, series, configLine, CircuitsDay(circuitCount), true);
    // The day mark: the stamp bytes 31 01 27 05, the first the lowest.
    family.stateLines = "0x0\n0x5270131\n0x0\n0x0\n" + configLine + "0x0\n";
    return family;
}

Family J7Family() { return CircuitsFamily(sim::Series::J7, "j7", 1); }
Family G7Family() { return CircuitsFamily(sim::Series::G7, "g7", 2); }
Family U7Family() { return CircuitsFamily(sim::Series::U7, "u7", 3); }

using FamilyMaker = Family (*)();

class DayFiles : public testing::TestWithParam<std::tuple<LineKind, FamilyMaker>> {
protected:
    DayFiles() { platform::SetDecimalSeparator(','); }
    std::filesystem::path File(const std::string& suffix) const { return folder.Path() / (kNumber + suffix); }

    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_P(DayFiles, AWholeReadingWritesTheDayAndTotalsFilesOfTheLayout) {
    const auto [lineKind, makeFamily] = GetParam();
    const Family family = makeFamily();
    SCOPED_TRACE(family.name);
    if (!family.readAll) WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, family.configLine));
    sim::Simulator device(family.meter, Patience());

    ReadingOptions options;
    options.line = lineKind;
    options.readAll = family.readAll;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    const size_t records = size_t(std::count(family.days.begin(), family.days.end(), '\n')) - 4;
    std::vector<int> codes = {1, 3, 6};
    if (family.readAll) codes.push_back(kStatusConfiguration);
    codes.push_back(kStatusDayArchive);
    codes.insert(codes.end(), records, kStatusDayRecord);
    codes.insert(codes.end(), {26, 24, 5, 21});
    EXPECT_EQ(result.codes, codes) << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Days.ARH")), WithCrLf(family.days));
    EXPECT_EQ(FileBytes(File("_Total.ARH")), WithCrLf(family.totals));
    if (family.readAll) {
        EXPECT_EQ(FileBytes(File("_OldDates.DAT")).rfind(WithCrLf(family.stateLines), 0), 0u);
    }
}

std::string FamilyParamName(const testing::TestParamInfo<std::tuple<LineKind, FamilyMaker>>& info) {
    return std::get<1>(info.param)().name + (std::get<0>(info.param) == LineKind::Serial ? "_serial" : "_tcp");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DayFiles,
                         testing::Combine(testing::Values(LineKind::Serial, LineKind::Tcp),
                                          testing::Values(&JwFamily, &JFamily, &GFamily, &LFamily, &FFamily, &F5Family, &G5Family, &VolumeFamily, &UFamily, &U40Family,
                                                          &ThreeSystem19Family, &J7Family, &G7Family,
                                                          &U7Family)),
                         FamilyParamName);

// The mark the read-state file holds for a JW day: its stamp, first byte least significant.
std::string DayMarkLine(int day) {
    const int hour = day % 2 == 1 ? 9 : 10;
    char text[32];
    std::snprintf(text, sizeof text, "\r\n0x24%02d06%02d\r\n", hour, day);  // BCD shows its decimal digits
    return text;
}

class Readings : public testing::Test {
protected:
    Readings() { platform::SetDecimalSeparator(','); }
    std::filesystem::path File(const std::string& suffix) const { return folder.Path() / (kNumber + suffix); }

    RecordingUiBridge ui;
    TempFolder folder;
};

TEST_F(Readings, ASecondReadingAfterNewDaysWritesOnlyTheNewOnes) {
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, kJwConfig));
    {
        sim::Simulator device(JwFamilyOf({14, 13}, {}).meter, Patience());
        ASSERT_TRUE(ReadDevice(device, folder.Path()).ended);
    }
    const Family later = JwFamilyOf({16, 15, 14, 13}, {16, 15});
    sim::Simulator device(later.meter, Patience());
    const ReadingResult result = ReadDevice(device, folder.Path());
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 9, 18, 18, 26, 24, 5, 21}));
    EXPECT_EQ(FileBytes(File("_Days.ARH")), WithCrLf(later.days));
    EXPECT_EQ(FileBytes(File("_Total.ARH")), WithCrLf(later.totals));
    EXPECT_NE(FileBytes(File("_OldDates.DAT")).find(DayMarkLine(16)), std::string::npos);
    EXPECT_EQ(result.dayBeginText, "15-06-2024  9");
    EXPECT_EQ(result.dayEndText, "16-06-2024 10");
}

TEST_F(Readings, AReadingCutAfterSomeRecordsLosesNothing) {
    // Exchanges before the day archive: the two identification words and the device number.
    constexpr int kExchangesBeforeDays = 3;
    const Family whole = JwFamilyOf({15, 14, 13}, {15, 14, 13});
    for (size_t k : {0u, 1u, 2u}) {
        SCOPED_TRACE(k);
        const std::string seeded = ReadStateBytes(0x24100612, kJwConfig);  // 12 June, hour 10, read before
        WriteFileBytes(File("_OldDates.DAT"), seeded);
        {
            sim::Simulator device(whole.meter, Patience());
            device.Faults().Push(sim::Fault::None(), kExchangesBeforeDays);
            device.Faults().Push(sim::Fault::CutAfter(sim::BytesBeforeRecord(whole.meter.archives.at(5), k)));
            const ReadingResult cut = ReadDevice(device, folder.Path(), {});
            ASSERT_TRUE(cut.ended);
            std::vector<int> codes = {1, 3, 6, 9};
            codes.insert(codes.end(), k, kStatusDayRecord);
            codes.insert(codes.end(), {kStatusNoDevice, kStatusJobEnded});
            EXPECT_EQ(cut.codes, codes) << device.Log().Dump();
            EXPECT_EQ(FileBytes(File("_OldDates.DAT")), seeded);  // the mark stays
        }
        sim::Simulator device(whole.meter, Patience());
        const ReadingResult clean = ReadDevice(device, folder.Path());
        ASSERT_TRUE(clean.ended);
        EXPECT_EQ(clean.codes, std::vector<int>({1, 3, 6, 9, 18, 18, 18, 26, 24, 5, 21})) << device.Log().Dump();
        EXPECT_EQ(FileBytes(File("_Days.ARH")), WithCrLf(whole.days));
        EXPECT_NE(FileBytes(File("_OldDates.DAT")).find(DayMarkLine(15)), std::string::npos);
    }
}

// A JW meter behind gateway 5 with the memories its current values come from.
sim::DeviceDescription JwBehindGateway(const std::string& number) {
    sim::DeviceDescription meter = JwFamilyOf({15, 14}, {}).meter;
    meter.deviceNumber = number;
    meter.gatewayNumber = 5;
    std::vector<uint8_t> current(80, 0);
    const std::vector<uint8_t> flow = sim::EncodeDeviceFloat(1.5f, 4);
    std::copy(flow.begin(), flow.end(), current.begin());
    meter.PutBytes(0xE1, 0x0C, 0x500, current);
    meter.PutBytes(0xE1, 0x0C, 0x92, sim::EncodeDeviceFloat(8.5f, 3));
    meter.PutBytes(0x87, 0x52, 0x45, {0x02});
    meter.PutBytes(sim::kClockDevType, sim::kClockDevAddr, 8, std::vector<uint8_t>(55, 0));
    return meter;
}

TEST_F(Readings, AWholeJobReportsItsStepsInOrder) {
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, kJwConfig));
    sim::Simulator device(JwBehindGateway(kNumber), Patience());
    ReadingOptions options;
    options.readHours = true;
    options.connectType = 2;  // TCP: the current values are read too
    options.gateNumber = 5;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 2, 3, 6, 9, 18, 18, 8, 13, 26, 24, 10, 5, 21})) << device.Log().Dump();
    EXPECT_NE(FileBytes(File("_CUR.DAT")), "<missing>");
    EXPECT_EQ(result.deviceNumber, kNumber);
    EXPECT_EQ(result.dayFileName, kNumber + "_Days.ARH");
    EXPECT_EQ(result.hourFileName, kNumber + "_Hours.ARH");
    // A meter without a month archive says so in both month texts.
    EXPECT_EQ(result.monthBeginText, "Отсутствует");
    EXPECT_EQ(result.monthEndText, "Отсутствует");
}

TEST_F(Readings, ASecondJobOnADeviceBeingReadStopsWithoutTouchingItsFiles) {
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, kJwConfig));
    const Family family = JwFamily();
    // The first job's meter is slow to answer its day command; the second job comes meanwhile,
    // over another line to a meter that answers with the same number.
    sim::Simulator slow(family.meter, Patience());
    slow.Faults().Push(sim::Fault::None(), 3);
    slow.Faults().Push(sim::Fault::Delay(1500ms));
    auto firstLine = ConnectTo(slow, LineKind::Tcp);
    ASSERT_TRUE(firstLine);
    Reading first;
    first.Start(firstLine.get(), folder.Path(), {});
    ASSERT_TRUE(first.WaitFor(kStatusDayArchive));

    sim::Simulator other(family.meter, Patience());
    const ReadingResult second = ReadDevice(other, folder.Path());
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.codes, std::vector<int>({1, 3, 6, 104, 21}));

    const ReadingResult firstResult = first.Finish();
    ASSERT_TRUE(firstResult.ended);
    EXPECT_EQ(firstResult.codes, std::vector<int>({1, 3, 6, 9, 18, 18, 26, 24, 5, 21}));
    EXPECT_EQ(FileBytes(File("_Days.ARH")), WithCrLf(family.days));
    EXPECT_EQ(FileBytes(File("_Total.ARH")), WithCrLf(family.totals));
}

}  // namespace
