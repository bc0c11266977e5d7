// Whole readings of meters of every day-record layout family against the simulator, over
// loopback TCP and, for some, a serial line (pseudo-terminal): the configuration line read from
// the meter's memories, and the day, day-totals and read-state files compared byte for byte with
// files built here from the values put into the simulated meter; a second reading after new days
// writes only those, reusing the configuration line the read-state file holds; a reading cut
// after some records loses nothing; a register meter, which keeps no day archive, heads its hour
// file with the line read from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/day_samples.h"
#include "e2e/expected_text.h"
#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/in_job.h"
#include "sim/config_memories.h"
#include "sim/device_values.h"
#include "sim/hour_records.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

const std::string kNumber = "4711";

std::string HeaderBlock(const std::string& configLine, const char* tag, const std::string& columns) {
    return HeaderText(kNumber, configLine, tag, columns);
}

// What a meter's configuration memories hold and the line they give, as the files hold it
// (names in the files' 8-bit code page). The F7 platform keeps no memories for the line.
struct Configuration {
    std::optional<sim::ConfigValues> values;
    std::string line;
};

// One layout family: the meter, and the files a first reading of everything must leave.
struct Family {
    std::string name;
    sim::DeviceDescription meter;
    std::string configLine;
    std::string days;    // expected text, "\n" line ends
    std::string totals;
    std::string dayMark;  // the newest day's mark as the read-state file shows it
};

Family MakeFamily(const std::string& name, sim::Series series, const Configuration& configuration) {
    Family family{name, sim::CatalogMeter(series, kNumber), configuration.line, "", "", ""};
    if (configuration.values) {
        EXPECT_TRUE(sim::SetConfigMemories(family.meter, series, *configuration.values));
    }
    return family;
}

// A read mark as the read-state file shows it: the stamp's four BCD bytes, the first the least
// significant, in hexadecimal without leading zeros. The older series store day, month, hour,
// year; the F7 platform day, month, year, hour. BCD shows its decimal digits.
std::string MarkText(const sim::DayStamp& stamp, bool series7 = false) {
    const int top = series7 ? stamp.hour : stamp.year, next = series7 ? stamp.year : stamp.hour;
    std::string digits = TwoDigits(top) + TwoDigits(next) + TwoDigits(stamp.month) + TwoDigits(stamp.day);
    digits.erase(0, digits.find_first_not_of('0'));
    return "0x" + digits;
}

// Puts the sample's record into the family's meter and its lines, under the family's
// configuration line, into the files a reading must leave.
void FillFamily(Family& family, const DaySample& sample, bool series7 = false) {
    sim::SetDayRecords(family.meter, {sample.record});
    family.dayMark = MarkText(sample.stamp, series7);
    family.days = HeaderBlock(family.configLine, "AD", sample.dayColumns) + sample.dayLine;
    family.totals = HeaderBlock(family.configLine, "AT", sample.totalsColumns) + sample.totalsLine;
}

// The JW meter's configuration: a Cyrillic sensor name, and a length byte above 13 that the
// line cuts at the 13 name bytes before the diameter.
const Configuration kJwConfiguration = {
    sim::JgConfig{
        .scheme = 0x0A,  // bit 3: CS1 1; bit 1: P1 2
        .flowLimits = {2.0f, 0.5f},
        .sensors = {{{3, "\xD2\xC5\xD0", 25}, {20, "ABCDEFGHIJKLMNOP", 80}}},
        .flowWord = 0x4211,  // the first byte's bit 6: VRT 2; the second's bit 4: PODP 1
        .pulseWeights = {0.5f, 0.0f},
        .coldSource = 0x20,
        .dtMin = 3.0f,
    },
    "CFG SER:JW CS1:1 P1:2 MAXRAS:7031,25 MINRAS:1757,813 D1N:\xD2\xC5\xD0 D1D:25 D2N:ABCDEFGHIJKLM D2D:80 VRT:2 "
    "PODP:1 IMP1:500 TSRED:1 dTMIN:3,00\n",
};
const std::string kJwConfig = kJwConfiguration.line;

// The JW meter with the days, newest first, and its two files after a reading of them.
Family JwFamilyOf(const std::vector<int>& days, const std::vector<int>& written) {
    Family family = MakeFamily("jw", sim::Series::JW, kJwConfiguration);
    std::vector<std::vector<uint8_t>> records;
    for (int day : days) records.push_back(JwDay(day).record);
    if (!days.empty()) family.dayMark = MarkText(JwDay(days.front()).stamp);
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

// J and G: base layout without totals in the record; one totals line from the clock chip. G's
// identification adds no value to the record, so its lines are J's.
Family ClockTotalsFamily(sim::Series series, const std::string& name, const Configuration& configuration) {
    Family family = MakeFamily(name, series, configuration);
    FillFamily(family, PlainDay({1, 12, 25, 0}, 12.5f, 1440));
    // The clock's stamp: day, month, hour, year.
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

// Neither meter's identification has the flow-meter bit 14, so neither line has VRT or IMP.
Family JFamily() {
    return ClockTotalsFamily(sim::Series::J, "j",
                             {sim::JgConfig{
                                  .aux = 0x00,  // bit 1 clear: CS1 is the settings byte
                                  .scheme = 4,
                                  .pressure = 1,
                                  .flowLimits = {1.0f, 0.0f},
                                  .sensors = {{{4, std::string("A\0BC", 4), 100}, {0, "X", 5}}},
                                  .pulseWeights = {0.01f, 0.0f},
                                  .dtMin = 2.5f,
                              },
                              "CFG SER:J CS1:4 P1:1 MAXRAS:3515,625 MINRAS:0 D1N:A D1D:100 dTMIN:2,50\n"});
}
Family GFamily() {
    return ClockTotalsFamily(sim::Series::G, "g",
                             {sim::JgConfig{
                                  .aux = 0x02,  // bit 1: CS1 1
                                  .scheme = 0x08,
                                  .pressure = 3,
                                  .flowLimits = {4.0f, 1.0f},
                                  .sensors = {{{2, "\x01Z", 0xFFFF}, {1, "Q", 40}}},
                                  .pulseWeights = {1.0f, 0.5f},
                                  .dtMin = 0.75f,
                              },
                              "CFG SER:G CS1:1 P1:3 MAXRAS:14062,5 MINRAS:3515,625 D1N:?Z D1D:0 D2N:Q D2D:40 "
                              "dTMIN:0,75\n"});
}

// L, F and F5: the JW base layout with TSUHOST, TAVARIA, TNKP, an error code and modes in the head
// after TNORM2; F meters carry T3 as well. The totals part as JW's, 8 bytes after the floats.
Family LfFamily(sim::Series series, const std::string& name, bool withT3, const Configuration& configuration) {
    Family family = MakeFamily(name, series, configuration);
    FillFamily(family, LfDay(withT3));
    return family;
}

Family LFamily() {
    return LfFamily(sim::Series::L, "l", false,
                    {sim::LfConfig{
                         .scheme = 0x02,  // one of the two scheme bits: CS1 1
                         .flowLimits = {1.0f, 0.5f, 2.0f, 0.0f},
                         .sensors = {{{1, "L", 15}, {0x90, "NEG", 1}}},
                         .dtMin = 1.5f,
                     },
                     "CFG SER:L CS1:1 MAXRAS1:3515,625 MINRAS1:1757,813 MAXRAS2:7031,25 MINRAS2:0 D1N:L D1D:15 "
                     "dTMIN:1,50\n"});
}
Family FFamily() {
    return LfFamily(sim::Series::F, "f", true,
                    {sim::LfConfig{
                         .scheme = 0x03,  // both scheme bits: the flags byte's bit 3 gives CS1 2
                         .flags = 0x08,
                         .pressure = 6,
                         .flowLimits = {2.0f, 1.0f, 0.5f, 0.0f},
                         .sensors = {{{4, "FLOW", 50}, {3, "\x1B\x7FZ", 0x0102}}},
                         .flowWord = 0x4001,  // one pulse input, bit 12 clear
                         .pulseWeights = {0.25f, 0.5f},
                         .t3 = 3,
                         .coldTemperature = 5.5f,
                         .coldSource = 0x00,
                         .dtMin = 2.0f,
                     },
                     "CFG SER:F CS1:2 P1:6 MAXRAS1:7031,25 MINRAS1:3515,625 MAXRAS2:1757,813 MINRAS2:0 D1N:FLOW D1D:50 "
                     "D2N:??Z D2D:258 VRT:1 PODP:0 IMP1:250 T3:1 CCOLD:1 TCOLD:5,50 TSRED:0 dTMIN:2,00\n"});
}
// An F meter by its layout and its line.
Family F5Family() {
    return LfFamily(sim::Series::F5, "f5", true,
                    {sim::LfConfig{
                         .scheme = 0x00,
                         .flags = 0x02,  // bit 1: CCOLD 0
                         .pressure = 0,
                         .flowLimits = {0.5f, 0.5f, 1.0f, 1.0f},
                         .sensors = {{{0, "OFF", 10}, {2, "F5", 32}}},
                         .flowWord = 0x5002,  // two pulse inputs, bit 12 set
                         .pulseWeights = {0.001f, 0.1f},
                         .t3 = 0,
                         .coldTemperature = std::nullopt,
                         .coldSource = 0x20,
                         .dtMin = 0.5f,
                     },
                     "CFG SER:F CS1:0 P1:0 MAXRAS1:1757,813 MINRAS1:1757,813 MAXRAS2:3515,625 MINRAS2:3515,625 "
                     "D2N:F5 D2D:32 VRT:2 PODP:1 IMP1:1 IMP2:100 T3:0 CCOLD:0 TSRED:1 dTMIN:0,50\n"});
}

// G5: the F head with TNORM3 where the others hold TNORM2, then a second error code, TNORM2,
// TAVARIA2 and TDELTAT2; Q2, M4 and T3 T4 in the floats; its totals part 16 bytes after them.
Family G5Family() {
    Family family = MakeFamily(
        "g5", sim::Series::G5,
        {sim::LfConfig{
             .scheme = 0x01,
             .pressure = 9,
             .flowLimits = {1.0f, 2.0f, 4.0f, 0.5f},
             .sensors = {{{4, "\xC3\xC8\xC4\xD0", 100}, {0, "", 0}}},
             .flowWord = 0x4001,  // one pulse input: CS2 9
             .pulseWeights = {0.002f, 0.0f},
             .t3 = 1,
             .coldTemperature = 10.25f,
             .coldSource = 0x00,
             .dtMin = 3.25f,
         },
         "CFG SER:G5 CS1:1 P1:9 MAXRAS1:3515,625 MINRAS1:7031,25 MAXRAS2:14062,5 MINRAS2:1757,813 D1N:\xC3\xC8\xC4\xD0 "
         "D1D:100 CS2:9 VRT:1 PODP:0 IMP1:2 T3:0 CCOLD:1 TCOLD:10,25 TSRED:0 dTMIN:3,25\n"});
    FillFamily(family, G5Day());
    return family;
}

// Volume: four volumes, TNORM and an error code; totals of four masses and TNORM.
Family VolumeFamily() {
    // No series tag: the line is dTMIN alone, after the tag's empty place.
    Family family = MakeFamily("volume", sim::Series::Volume, {sim::PlainConfig{.dtMin = 4.5f}, "CFG  dTMIN:4,50\n"});
    FillFamily(family, VolumeDay());
    return family;
}

// Three systems: the variant's floats after the minutes and error codes; records in two parts
// on the U series, 8-bit otherwise. The totals part holds q Q values and 2q M values, named as
// the first 3q floats.
Family ThreeSystemFamily(sim::Series series, const std::string& name, int q, const Configuration& configuration) {
    Family family = MakeFamily(name, series, configuration);
    FillFamily(family, ThreeSystemDay(ThreeSystemFloatColumns(series), q));
    return family;
}

// The U meters' configuration; the line's items up to dTMIN, which follows them or NARAB.
const sim::UConfig kUValues = {
    .circuits = {{
        {.scheme = 0x6C, .option = 0x00, .sensors = {{{3, "\xD2\xC5\xD0", 40}, {0, "", 0}}}},
        // bit 1 of the scheme: CCOLD2 0 without a read
        {.scheme = 0x42, .option = 0x00, .sensors = {{{0, "", 0}, {2, "B2", 65}}}},
        {.scheme = 0x00, .option = 0x00, .sensors = {{{1, "C", 20}, {15, "ABCDEFGHIJKLMNO", 0x0203}}}},
    }},
    .pressureSensors = 0x19,  // P1 by bit 0, P2 by bit 3, P3 by bit 4
    .coldSource = 0x82,       // bit 1: CCOLD 1; bit 7: CGVS 1
    .coldTemperature = 4.0f,
    .narab = 0x00,
    .dtMin = 3.0f,
};
const std::string kUItems =
    "CFG SER:U CS1:4 P1:1 D1N:\xD2\xC5\xD0 D1D:40 CCOLD1:1 CS2:6 P2:2 D4N:B2 D4D:65 CCOLD2:0 CS3:0 P3:1 D5N:C D5D:20 "
    "D6N:ABCDEFGHIJKLM D6D:515 CCOLD3:1 TCOLD:4,00 TSRED:0 CGVS:1";

// The U meter's word 2 has bit 4, so its line has no NARAB; the U40 meter's has not.
Family UFamily() { return ThreeSystemFamily(sim::Series::U, "u", 3, {kUValues, kUItems + " dTMIN:3,00\n"}); }
Family U40Family() {
    return ThreeSystemFamily(sim::Series::U40, "u40", 9, {kUValues, kUItems + " NARAB:1 dTMIN:3,00\n"});
}
// A three-system meter on a word-2 meter that is no U: by its identification a JW meter, and so
// is its line.
Family ThreeSystem19Family() {
    return ThreeSystemFamily(sim::Series::ThreeSystem19, "three_system19", 3,
                             {sim::JgConfig{
                                  .scheme = 0x04,  // bit 2: the flags byte decides CS1
                                  .flags = 0x00,
                                  .flowLimits = {0.0f, 0.0f},
                                  .flowWord = 0x0000,  // bit 6 of the first byte clear: no VRT
                                  .coldSource = 0x00,
                                  .dtMin = 1.0f,
                              },
                              "CFG SER:JW CS1:3 P1:0 MAXRAS:0 MINRAS:0 TSRED:0 dTMIN:1,00\n"});
}

// The F7 platform: one circuit block per circuit of the meter, 16-bit blocks, little-endian
// values. The column lines name the groups of every circuit, each group's columns numbered on.
Family CircuitsFamily(sim::Series series, const std::string& name, int circuitCount) {
    Family family = MakeFamily(name, series, {std::nullopt, std::string("CFG SER:") + sim::SeriesName(series) + "\n"});
    FillFamily(family, CircuitsDay(circuitCount), true);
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
    // A reading of everything neither skips days by an earlier mark nor reuses an earlier line.
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0x99999999, "CFG SER:OLD dTMIN:9,00\n"));
    sim::Simulator device(family.meter, Patience());

    ReadingOptions options;
    options.line = lineKind;
    options.readAll = true;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    const size_t records = size_t(std::count(family.days.begin(), family.days.end(), '\n')) - 4;
    std::vector<int> codes = {1, 3, 6, kStatusConfiguration, kStatusDayArchive};
    codes.insert(codes.end(), records, kStatusDayRecord);
    codes.insert(codes.end(), {26, 24, 5, 21});
    EXPECT_EQ(result.codes, codes) << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Days.ARH")), WithCrLf(family.days));
    EXPECT_EQ(FileBytes(File("_Total.ARH")), WithCrLf(family.totals));
    // The marks of the kinds not read are 0; the configuration line is the one just read.
    const std::string state = "0x0\n" + family.dayMark + "\n0x0\n0x0\n" + family.configLine + "0x0\n";
    EXPECT_EQ(FileBytes(File("_OldDates.DAT")).rfind(WithCrLf(state), 0), 0u) << FileBytes(File("_OldDates.DAT"));
}

std::string FamilyParamName(const testing::TestParamInfo<std::tuple<LineKind, FamilyMaker>>& info) {
    const LineKind kind = std::get<0>(info.param);
    return std::get<1>(info.param)().name +
           (kind == LineKind::Serial ? "_serial" : kind == LineKind::Modem ? "_modem" : "_tcp");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DayFiles,
                         testing::Combine(testing::Values(LineKind::Tcp),
                                          testing::Values(&JwFamily, &JFamily, &GFamily, &LFamily, &FFamily, &F5Family,
                                                          &G5Family, &VolumeFamily, &UFamily, &U40Family,
                                                          &ThreeSystem19Family, &J7Family, &G7Family, &U7Family)),
                         FamilyParamName);
// The serial line carries the same exchanges; one meter of each platform goes over it.
INSTANTIATE_TEST_SUITE_P(SerialLine, DayFiles,
                         testing::Combine(testing::Values(LineKind::Serial), testing::Values(&UFamily, &U7Family)),
                         FamilyParamName);
// So does a call through a modem on a serial port, which watches the data for the end of the call.
INSTANTIATE_TEST_SUITE_P(ModemLine, DayFiles,
                         testing::Combine(testing::Values(LineKind::Modem), testing::Values(&JwFamily, &U7Family)),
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

// The register meter keeps no day archive: its line heads the hour file, and the hour mark and
// the line are what the read-state file holds.
TEST_F(Readings, ARegisterMeterReadsItsLineFromItsMemoriesIntoTheHourFile) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::Register, kNumber);
    ASSERT_TRUE(sim::SetConfigMemories(meter, sim::Series::Register, sim::PlainConfig{.dtMin = -2.75f}));
    const std::string configLine = "CFG  dTMIN:-2,75\n";
    sim::RegisterHourRecord hour;
    hour.stamp = {13, 12, 26, 5};
    hour.minute = 42;
    for (int i = 0; i < 10; ++i) hour.values[i] = float(i);
    sim::SetHourRecords(meter, {sim::EncodeHourRecord(hour)});
    sim::Simulator device(meter, Patience());
    ReadingOptions options;
    options.readAll = true;
    options.readHours = true;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, kStatusConfiguration, kStatusHourArchive, kStatusHourRecord, 26, 24,
                                              5, 21}))
        << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Hours.REG")).rfind(WithCrLf(kNumber + "\n" + configLine + "AH\n"), 0), 0u);
    const std::string state = MarkText(hour.stamp) + "\n0x0\n0x0\n0x0\n" + configLine + "0x0\n";
    EXPECT_EQ(FileBytes(File("_OldDates.DAT")).rfind(WithCrLf(state), 0), 0u) << FileBytes(File("_OldDates.DAT"));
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
