// Whole readings of the hour, month and journal archives against the simulator, over loopback
// TCP (an F7 reading over a serial line too): the hour file of every hour-record layout, the
// month files of the F7 series and the journal file compared byte for byte with files built
// here from the values put into the simulated meter; a second reading after new records writes
// only those; and for the two archives whose stamps are coarser than the meter's logging (the
// register hour archive, to the hour; the journal, to the minute), records logged later within
// the mark's hour or minute are written exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/expected_text.h"
#include "e2e/hour_samples.h"
#include "e2e/reading.h"
#include "e2e/sample_records.h"
#include "platform/decimal_separator.h"
#include "reader/in_job.h"
#include "sim/hour_records.h"
#include "sim/journal_records.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"
#include "support/simulator_patience.h"

using namespace std::chrono_literals;

namespace {

const std::string kNumber = "4711";
// What earlier jobs stored for the meters whose configuration is not read here.
const std::string kStoredConfig = "CFG dTMIN:3,00\n";

using Records = std::vector<std::vector<uint8_t>>;

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

std::vector<int> Repeat(int code, size_t count) { return std::vector<int>(count, code); }

std::string HexByte(uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// ---- hour layouts ----

// One hour layout: the meter with two hour records, and the hour file a first reading leaves.
struct HourCase {
    std::string name;
    sim::DeviceDescription meter;
    std::string configLine = kStoredConfig;
    bool series7 = false;    // reads its short configuration line itself
    bool register_ = false;  // keeps no day archive, and its hour file is "_Hours.REG"
    std::string hours{};     // expected text, "\n" line ends
};

// The stamps of the two records, newest first; r below is the record's place.
const sim::DayStamp kHourStamps[2] = {{12, 6, 25, 10}, {12, 6, 25, 9}};

// A meter of the series holding the two samples `make` gives (r = 0 the newest, at
// kHourStamps[0]), and the hour file a first reading of it leaves.
HourCase CaseOf(const std::string& name, sim::Series series, const std::function<HourSample(int r)>& make,
                const std::string& configLine = kStoredConfig) {
    HourCase c{name, sim::CatalogMeter(series, kNumber), configLine};
    Records records;
    for (int r = 0; r < 2; ++r) {
        const HourSample sample = make(r);
        if (r == 0) c.hours = HeaderText(kNumber, c.configLine, "AH", sample.columns);
        records.push_back(sample.record);
        c.hours += sample.line;
    }
    sim::SetHourRecords(c.meter, records);
    return c;
}

HourCase BaseCase(const BaseHourShape& shape) {
    return CaseOf(shape.name, shape.series, [&](int r) { return BaseHour(shape, kHourStamps[r], r); });
}

HourCase ThreeSystemCase(const char* name, sim::Series series) {
    return CaseOf(name, series, [&](int r) { return ThreeSystemHour(series, kHourStamps[r], r); });
}

HourCase RegisterCase() {
    HourCase c = CaseOf("register", sim::Series::Register, [](int r) { return RegisterHour(kHourStamps[r], 45 - 30 * r); });
    c.register_ = true;
    return c;
}

HourCase VolumeCase() {
    return CaseOf("volume", sim::Series::Volume, [](int r) { return VolumeHour(kHourStamps[r], r); });
}

std::string F7Config(sim::Series series) { return std::string("CFG SER:") + sim::SeriesName(series) + "\n"; }

int CircuitCount(sim::Series series) {
    switch (series) {
        case sim::Series::J7: return 1;
        case sim::Series::G7: return 2;
        default: return 3;
    }
}

// F7 hour record `age` of an archive (0 the oldest): one hour later per age.
HourSample F7Hour(int circuits, int age) { return CircuitsHour(circuits, {3, 2, 26, 8 + age}, age); }

std::string F7HourHeader(sim::Series series) {
    return HeaderText(kNumber, F7Config(series), "AH", "DATE HOUR TWORK THV " + CircuitColumns(CircuitCount(series)));
}

HourCase CircuitsCase(const char* name, sim::Series series) {
    HourCase c = CaseOf(
        name, series, [&](int r) { return CircuitsHour(CircuitCount(series), kHourStamps[r], 1 - r); }, F7Config(series));
    c.series7 = true;
    return c;
}

std::vector<HourCase> AllHourCases() {
    std::vector<HourCase> cases;
    for (const BaseHourShape& shape : BaseHourShapes()) cases.push_back(BaseCase(shape));
    cases.push_back(ThreeSystemCase("u", sim::Series::U));
    cases.push_back(ThreeSystemCase("u40", sim::Series::U40));
    cases.push_back(ThreeSystemCase("three_system19", sim::Series::ThreeSystem19));
    cases.push_back(RegisterCase());
    cases.push_back(VolumeCase());
    cases.push_back(CircuitsCase("j7", sim::Series::J7));
    cases.push_back(CircuitsCase("g7", sim::Series::G7));
    cases.push_back(CircuitsCase("u7", sim::Series::U7));
    return cases;
}

const std::vector<HourCase>& HourCases() {
    static const std::vector<HourCase> cases = AllHourCases();
    return cases;
}

class Folder : public testing::Test {
protected:
    Folder() { platform::SetDecimalSeparator(','); }
    std::filesystem::path File(const std::string& suffix) const { return folder.Path() / (kNumber + suffix); }

    RecordingUiBridge ui;
    TempFolder folder;
};

class HourFiles : public Folder, public testing::WithParamInterface<size_t> {};

TEST_P(HourFiles, AWholeReadingWritesTheHourFileOfTheLayout) {
    const HourCase& c = HourCases()[GetParam()];
    if (!c.series7) WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, c.configLine));
    sim::Simulator device(c.meter, Patience());
    ReadingOptions options;
    options.readAll = c.series7;
    options.readHours = true;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Join({{1, 3, 6}, c.series7 ? std::vector<int>{7} : std::vector<int>{},
                                  c.register_ ? std::vector<int>{} : std::vector<int>{9, 12},
                                  {8, 19, 19, 26, 24, 5, 21}}))
        << device.Log().Dump();
    EXPECT_EQ(FileBytes(File(c.register_ ? "_Hours.REG" : "_Hours.ARH")), WithCrLf(c.hours));
    EXPECT_EQ(result.hourEndText, DateText(kHourStamps[0]));
    EXPECT_EQ(result.hourBeginText, DateText(kHourStamps[1]));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HourFiles, testing::Range(size_t(0), HourCases().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return HourCases()[info.param].name; });

// ---- the F7 platform: hours, months and the journal in 16-bit blocks ----

// A journal event `age` (0 the oldest): one minute later per age, codes that show both hex digits.
sim::JournalRecord JournalEvent(int age) { return {3, 2, 9, 10 + age, 26, uint8_t(age * 0x5A)}; }

std::string JournalLine(const sim::JournalRecord& event) {
    return TimeText({event.day, event.month, event.year, event.hour}, event.minute) + " " + HexByte(event.code) + "\n";
}

std::string JournalHeader(const std::string& configLine) { return HeaderText(kNumber, configLine, "AJ", "DATE TIME CODE"); }

sim::CircuitsDayRecord F7MonthRecord(int circuits, int age) { return SampleCircuitsDayRecord({1, 1 + age, 26, 0}, circuits, age); }

// An F7 meter with `count` records of each of hours, months and journal (and no days), and the
// files a reading leaves when the records of age `firstNew` and later are new.
struct F7Meter {
    sim::DeviceDescription meter;
    std::string hours, months, monthTotals, journal;
};

F7Meter MakeF7Meter(sim::Series series, int count, int firstNew) {
    const int circuits = CircuitCount(series);
    const std::string config = F7Config(series);
    F7Meter m{sim::CatalogMeter(series, kNumber, {.months = true, .journal = true}), F7HourHeader(series),
              HeaderText(kNumber, config, "AM", "DATE HOUR TWORK THV " + CircuitColumns(circuits)),
              HeaderText(kNumber, config, "AT", "DATE HOUR TWORK " + CircuitTotalColumns(circuits)), JournalHeader(config)};
    Records hours, months, journal;
    for (int age = count - 1; age >= 0; --age) {
        const HourSample hour = F7Hour(circuits, age);
        const sim::CircuitsDayRecord month = F7MonthRecord(circuits, age);
        const sim::JournalRecord event = JournalEvent(age);
        hours.push_back(hour.record);
        months.push_back(sim::EncodeDayRecord(month));  // an F7 month record is laid out as its day record
        journal.push_back(sim::EncodeJournalRecord(event));
        if (age < firstNew) continue;
        const CircuitsLines monthLines = CircuitsDayLines(month);
        m.hours += hour.line;
        m.months += monthLines.values;
        m.monthTotals += monthLines.totals;
        m.journal += JournalLine(event);
    }
    sim::SetHourRecords(m.meter, hours);
    sim::SetMonthRecords(m.meter, months);
    sim::SetJournalRecords(m.meter, journal);
    return m;
}

std::vector<int> F7Codes(bool readAll, size_t written) {
    return Join({{1, 3, 6}, readAll ? std::vector<int>{7} : std::vector<int>{}, {9, 12, 8}, Repeat(19, written), {23},
                 Repeat(26, written), {11}, Repeat(20, written), {5, 21}});
}

class F7Readings : public Folder, public testing::WithParamInterface<std::tuple<LineKind, sim::Series>> {};

TEST_P(F7Readings, AWholeReadingWritesTheHourMonthAndJournalFiles) {
    const auto [lineKind, series] = GetParam();
    const F7Meter m = MakeF7Meter(series, 2, 0);
    sim::Simulator device(m.meter, Patience());
    ReadingOptions options;
    options.line = lineKind;
    options.readAll = true;
    options.readHours = true;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, F7Codes(true, 2)) << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Hours.ARH")), WithCrLf(m.hours));
    EXPECT_EQ(FileBytes(File("_Months.ARH")), WithCrLf(m.months));
    EXPECT_EQ(FileBytes(File("_TotalMonth.ARH")), WithCrLf(m.monthTotals));
    EXPECT_EQ(FileBytes(File("_Jurnal.DAT")), WithCrLf(m.journal));
    EXPECT_EQ(result.monthEndText, "01-02-2026  0");
    EXPECT_EQ(result.monthBeginText, "01-01-2026  0");
}

INSTANTIATE_TEST_SUITE_P(Series, F7Readings,
                         testing::Values(std::make_tuple(LineKind::Tcp, sim::Series::J7),
                                         std::make_tuple(LineKind::Tcp, sim::Series::G7),
                                         std::make_tuple(LineKind::Tcp, sim::Series::U7),
                                         std::make_tuple(LineKind::Serial, sim::Series::G7)),
                         [](const testing::TestParamInfo<std::tuple<LineKind, sim::Series>>& info) {
                             return std::string(sim::SeriesName(std::get<1>(info.param))) +
                                    (std::get<0>(info.param) == LineKind::Serial ? "_serial" : "_tcp");
                         });

using LaterReadings = Folder;

TEST_F(LaterReadings, ASecondReadingAfterNewRecordsWritesOnlyTheNewOnes) {
    ReadingOptions options;
    options.readHours = true;
    {
        options.readAll = true;
        sim::Simulator device(MakeF7Meter(sim::Series::G7, 2, 0).meter, Patience());
        ASSERT_TRUE(ReadDevice(device, folder.Path(), options).ended);
    }
    const F7Meter later = MakeF7Meter(sim::Series::G7, 4, 2);
    sim::Simulator device(later.meter, Patience());
    options.readAll = false;
    const ReadingResult result = ReadDevice(device, folder.Path(), options);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, F7Codes(false, 2)) << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Hours.ARH")), WithCrLf(later.hours));
    EXPECT_EQ(FileBytes(File("_Months.ARH")), WithCrLf(later.months));
    EXPECT_EQ(FileBytes(File("_TotalMonth.ARH")), WithCrLf(later.monthTotals));
    EXPECT_EQ(FileBytes(File("_Jurnal.DAT")), WithCrLf(later.journal));
}

// A meter outside the F7 platform may keep months too (here a U meter, in two-part blocks):
// the month files get their heads with empty column lines and no record lines, while the
// month texts still follow the records.
TEST_F(LaterReadings, MonthsOfAMeterOutsideTheF7PlatformLeaveOnlyTheFileHeads) {
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, kStoredConfig));
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::U, kNumber, {.months = true});
    Records months;
    for (const sim::DayStamp& stamp : {sim::DayStamp{1, 5, 25, 0}, sim::DayStamp{1, 4, 25, 0}}) {
        sim::ThreeSystemDayRecord record;
        record.stamp = stamp;
        record.floats.assign(22, 1.5f);
        months.push_back(sim::EncodeDayRecord(record));
    }
    sim::SetMonthRecords(meter, months);
    sim::Simulator device(meter, Patience());
    const ReadingResult result = ReadDevice(device, folder.Path());
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, std::vector<int>({1, 3, 6, 9, 12, 23, 26, 26, 5, 21})) << device.Log().Dump();
    EXPECT_EQ(FileBytes(File("_Months.ARH")), WithCrLf(HeaderText(kNumber, kStoredConfig, "AM", "")));
    EXPECT_EQ(FileBytes(File("_TotalMonth.ARH")), WithCrLf(HeaderText(kNumber, kStoredConfig, "AT", "")));
    EXPECT_EQ(result.monthEndText, "01-05-2025  0");
    EXPECT_EQ(result.monthBeginText, "01-04-2025  0");
}

// ---- records logged within the mark's hour or minute ----

// The register meter with a journal, logging more after each reading: hour records stamped to
// the hour (their minute is no part of the mark) and journal events stamped to the minute.
struct Logged {
    std::vector<sim::RegisterHourRecord> hours;
    std::vector<sim::JournalRecord> events;
};

const sim::DayStamp kHour10 = {15, 3, 26, 10}, kHour9 = {15, 3, 26, 9};

sim::JournalRecord EventAt(int minute, uint8_t code) { return {15, 3, 10, minute, 26, code}; }

sim::DeviceDescription RegisterMeterWith(const Logged& logged) {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::Register, kNumber, {.journal = true});
    Records hours, events;
    for (const auto& record : logged.hours) hours.push_back(sim::EncodeHourRecord(record));
    for (const auto& event : logged.events) events.push_back(sim::EncodeJournalRecord(event));
    sim::SetHourRecords(meter, hours);
    sim::SetJournalRecords(meter, events);
    return meter;
}

std::string RegisterHourFile(const std::vector<sim::RegisterHourRecord>& records) {
    std::string text = HeaderText(kNumber, kStoredConfig, "AH", kRegisterColumns);
    for (const auto& record : records) text += RegisterLine(record);
    return text;
}

std::string JournalFile(const std::vector<sim::JournalRecord>& events) {
    std::string text = JournalHeader(kStoredConfig);
    for (const auto& event : events) text += JournalLine(event);
    return text;
}

TEST_F(LaterReadings, RecordsLoggedLaterWithinTheMarksHourOrMinuteAreWrittenOnce) {
    WriteFileBytes(File("_OldDates.DAT"), ReadStateBytes(0, kStoredConfig));
    ReadingOptions options;
    options.readHours = true;
    const auto read = [&](const Logged& logged) {
        sim::Simulator device(RegisterMeterWith(logged), Patience());
        const ReadingResult result = ReadDevice(device, folder.Path(), options);
        EXPECT_TRUE(result.ended);
        return result.codes;
    };
    const sim::RegisterHourRecord at1010 = RegisterRecordAt(kHour10, 10), at1020 = RegisterRecordAt(kHour10, 20),
                                  at1030 = RegisterRecordAt(kHour10, 30), at1040 = RegisterRecordAt(kHour10, 40),
                                  at0950 = RegisterRecordAt(kHour9, 50);
    const sim::JournalRecord first1 = EventAt(20, 0x01), first2 = EventAt(20, 0x02), later3 = EventAt(20, 0x03),
                             later4 = EventAt(20, 0x04), before = EventAt(19, 0x05);

    // First: two hour records and two events with the newest stamp.
    const Logged first{{at1020, at1010, at0950}, {first2, first1, before}};
    EXPECT_EQ(read(first), std::vector<int>({1, 3, 6, 8, 19, 19, 19, 26, 24, 11, 20, 20, 20, 5, 21}));
    EXPECT_EQ(FileBytes(File("_Hours.REG")), WithCrLf(RegisterHourFile(first.hours)));
    EXPECT_EQ(FileBytes(File("_Jurnal.DAT")), WithCrLf(JournalFile(first.events)));
    std::string state = FileBytes(File("_OldDates.DAT"));
    EXPECT_TRUE(state.ends_with("\r\nSAMESTAMP H:2 J:2\r\n")) << state;

    // Then two more of each within the same hour and minute: exactly those are written.
    const Logged second{{at1040, at1030, at1020, at1010, at0950}, {later4, later3, first2, first1, before}};
    EXPECT_EQ(read(second), std::vector<int>({1, 3, 6, 8, 19, 19, 26, 24, 11, 20, 20, 5, 21}));
    EXPECT_EQ(FileBytes(File("_Hours.REG")), WithCrLf(RegisterHourFile({at1040, at1030})));
    EXPECT_EQ(FileBytes(File("_Jurnal.DAT")), WithCrLf(JournalFile({later4, later3})));
    state = FileBytes(File("_OldDates.DAT"));
    EXPECT_TRUE(state.ends_with("\r\nSAMESTAMP H:4 J:4\r\n")) << state;

    // Nothing more logged: nothing is written again, and the files stay as they are.
    EXPECT_EQ(read(second), std::vector<int>({1, 3, 6, 8, 15, 26, 24, 11, 17, 5, 21}));
    EXPECT_EQ(FileBytes(File("_Hours.REG")), WithCrLf(RegisterHourFile({at1040, at1030})));
    EXPECT_EQ(FileBytes(File("_Jurnal.DAT")), WithCrLf(JournalFile({later4, later3})));
    EXPECT_EQ(FileBytes(File("_OldDates.DAT")), state);
}

}  // namespace
