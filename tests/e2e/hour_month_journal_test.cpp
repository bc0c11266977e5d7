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
#include <map>
#include <string>
#include <vector>

#include "e2e/expected_text.h"
#include "e2e/reading.h"
#include "e2e/sample_records.h"
#include "platform/decimal_separator.h"
#include "reader/in_job.h"
#include "sim/hour_records.h"
#include "sim/journal_records.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

const std::string kNumber = "4711";
// What earlier jobs stored for the meters whose configuration is not read here.
const std::string kStoredConfig = "CFG dTMIN:3,00\n";

sim::SimulatorOptions Patience() {
    sim::SimulatorOptions options;
    options.byteTimeout = 500ms;
    return options;
}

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

// A head byte of a base-layout record from offset 9: minutes, or a code when `code`.
struct HeadByte {
    std::string name;
    uint8_t value;
    bool code = false;
};

// What a series adds to the base layout: its head bytes and device floats in record order, and
// what its line writes after ERRORCODE (nothing, and no blank, for meters without word 2).
struct BaseShape {
    const char* name;
    sim::Series series;
    std::vector<HeadByte> head;
    std::vector<std::string> floats;
    std::vector<std::string> extraGroup;
};

const std::vector<HeadByte> kLfHead = {{"TNORM2", 55}, {"TSUHOST", 15}, {"TAVARIA", 20}, {"TNKP", 25}, {"MODES", 0x81, true}};
const std::vector<std::string> kLfExtra = {"M3", "TNORM2", "TSUHOST", "TAVARIA", "TNKP", "MODES"};
const std::vector<std::string> kFExtra = {"M3", "T3", "TNORM2", "TSUHOST", "TAVARIA", "TNKP", "MODES"};

const BaseShape kBaseShapes[] = {
    {"j", sim::Series::J, {}, {"Q1", "M1", "M2", "T1", "T2", "P1", "P2"}, {}},
    {"g", sim::Series::G, {}, {"Q1", "M1", "M2", "T1", "T2", "P1", "P2"}, {}},
    {"jw", sim::Series::JW, {{"TNORM2", 55}}, {"Q1", "M1", "M2", "M3", "T1", "T2", "P1", "P2"}, {"M3", "TNORM2"}},
    {"l", sim::Series::L, kLfHead, {"Q1", "M1", "M2", "M3", "T1", "T2", "P1", "P2"}, kLfExtra},
    {"f", sim::Series::F, kLfHead, {"Q1", "M1", "M2", "M3", "T1", "T2", "T3", "P1", "P2"}, kFExtra},
    {"f5", sim::Series::F5, kLfHead, {"Q1", "M1", "M2", "M3", "T1", "T2", "T3", "P1", "P2"}, kFExtra},
    {"g5",
     sim::Series::G5,
     {{"TNORM3", 50}, {"TSUHOST", 15}, {"TAVARIA", 20}, {"TNKP", 25}, {"MODES", 2, true}, {"ERRORCODE2", 9, true},
      {"TNORM2", 45}, {"TAVARIA2", 36}, {"TDELTAT2", 42}},
     {"Q1", "Q2", "M1", "M2", "M3", "M4", "T1", "T2", "T3", "T4", "P1", "P2"},
     {"Q2", "M3", "M4", "T3", "T4", "TNORM2", "TSUHOST", "TAVARIA", "TNKP", "MODES", "TNORM3", "ERRORCODE2", "TAVARIA2",
      "TDELTAT2"}},
};

HourCase BaseCase(const BaseShape& shape) {
    HourCase c{shape.name, sim::CatalogMeter(shape.series, kNumber)};
    std::string columns = "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ERRORCODE ";
    for (const std::string& name : shape.extraGroup) columns += name + " ";
    c.hours = HeaderText(kNumber, c.configLine, "AH", columns);
    Records records;
    for (int r = 0; r < 2; ++r) {
        sim::BaseHourRecord record;
        record.stamp = kHourStamps[r];
        record.tnorm = uint8_t(60 - r), record.errorCode = uint8_t(0xFF - r);
        record.tmin = uint8_t(r), record.tmax = uint8_t(255 - r), record.tdeltat = 3;
        std::map<std::string, std::string> text;  // each value's text by its column
        for (const HeadByte& head : shape.head) {
            const uint8_t value = uint8_t(head.value + r);
            record.headExtra.push_back(value);
            text[head.name] = head.code ? std::to_string(value) : Hours(value);
        }
        for (size_t i = 0; i < shape.floats.size(); ++i) {
            const float value = float(i) * 1.5f + 0.25f + float(10 * r);
            record.floats.push_back(value);
            text[shape.floats[i]] = General(value);
        }
        LineText line(record.stamp);
        for (const char* name : {"Q1", "M1", "M2", "T1", "T2", "P1", "P2"}) line.Add(text.at(name));
        line.Add(Hours(record.tnorm)).Add(Hours(record.tmin)).Add(Hours(record.tmax)).Add(Hours(record.tdeltat));
        if (shape.extraGroup.empty()) {
            line.Raw(std::to_string(record.errorCode));
        } else {
            line.Add(std::to_string(record.errorCode));
            for (const std::string& name : shape.extraGroup) line.Add(text.at(name));
        }
        records.push_back(sim::EncodeHourRecord(record));
        c.hours += line.End();
    }
    sim::SetHourRecords(c.meter, records);
    return c;
}

HourCase ThreeSystemCase(const char* name, sim::Series series) {
    HourCase c{name, sim::CatalogMeter(series, kNumber)};
    const std::string floatColumns = ThreeSystemFloatColumns(series);
    const int floatCount = int(std::count(floatColumns.begin(), floatColumns.end(), ' ')) + 1;
    c.hours = HeaderText(kNumber, c.configLine, "AH",
                         "DATE HOUR " + floatColumns +
                             " TNORM TNORM2 TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE "
                             "ERRORCODE2 ERRORCODE3");
    Records records;
    for (int r = 0; r < 2; ++r) {
        sim::ThreeSystemHourRecord record;
        record.stamp = kHourStamps[r];
        for (int i = 0; i < 3; ++i) record.tnorm[i] = uint8_t(60 - 10 * i - r), record.errorCodes[i] = uint8_t(3 * i + r);
        for (int i = 0; i < 9; ++i) record.minutes[i] = uint8_t(6 * i + r);
        for (int i = 0; i < floatCount; ++i) record.floats.push_back(float(i) + 0.25f + float(100 * r));
        LineText line(record.stamp);
        for (float value : record.floats) line.Add(General(value));
        for (uint8_t minutes : record.tnorm) line.Add(Hours(minutes));
        for (uint8_t minutes : record.minutes) line.Add(Hours(minutes));
        for (uint8_t code : record.errorCodes) line.Add(std::to_string(code));
        records.push_back(sim::EncodeHourRecord(record));
        c.hours += line.End();
    }
    sim::SetHourRecords(c.meter, records);
    return c;
}

// A register record: the stamp to the minute, and values that tell the minutes apart.
sim::RegisterHourRecord RegisterRecordAt(const sim::DayStamp& hour, int minute) {
    sim::RegisterHourRecord record;
    record.stamp = hour;
    record.minute = minute;
    for (int k = 0; k < 10; ++k) record.values[k] = float(k) * 10.5f + float(minute) * 0.25f;
    return record;
}

std::string RegisterLine(const sim::RegisterHourRecord& record) {
    LineText line(record.stamp, record.minute);
    for (float value : record.values) line.Add(General(value));
    return line.End();
}

const std::string kRegisterColumns = "DATE TIME T1 T2 T3 T4 T5 T6 P1 P2 P3 P4";

HourCase RegisterCase() {
    HourCase c{"register", sim::CatalogMeter(sim::Series::Register, kNumber)};
    c.register_ = true;
    c.hours = HeaderText(kNumber, c.configLine, "AH", kRegisterColumns);
    Records records;
    for (int r = 0; r < 2; ++r) {
        const sim::RegisterHourRecord record = RegisterRecordAt(kHourStamps[r], 45 - 30 * r);
        records.push_back(sim::EncodeHourRecord(record));
        c.hours += RegisterLine(record);
    }
    sim::SetHourRecords(c.meter, records);
    return c;
}

HourCase VolumeCase() {
    HourCase c{"volume", sim::CatalogMeter(sim::Series::Volume, kNumber)};
    c.hours = HeaderText(kNumber, c.configLine, "AH", "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE ");
    Records records;
    for (int r = 0; r < 2; ++r) {
        sim::VolumeHourRecord record;
        record.stamp = kHourStamps[r];
        record.tnorm = uint8_t(60 - r), record.errorCode = uint8_t(17 + r);
        record.volumes[0] = 101.5f + float(r), record.volumes[1] = 0.25f, record.volumes[2] = 0, record.volumes[3] = 7;
        LineText line(record.stamp);
        for (float volume : record.volumes) line.Add(General(volume));
        // The volume meter has word 2: its line keeps the blank that leads the empty extra group.
        line.Add(Hours(record.tnorm)).Add(std::to_string(record.errorCode)).Raw(" ");
        records.push_back(sim::EncodeHourRecord(record));
        c.hours += line.End();
    }
    sim::SetHourRecords(c.meter, records);
    return c;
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
sim::CircuitsHourRecord F7HourRecord(int circuits, int age) {
    sim::CircuitsHourRecord record;
    record.stamp = {3, 2, 26, 8 + age};
    record.twork = uint8_t(60 - age);
    record.thv = int16_t(-150 + age);
    for (int i = 0; i < circuits; ++i) {
        sim::CircuitHourValues circuit;
        static_cast<sim::CircuitValues&>(circuit) = SampleCircuitValues(i + age);
        const uint8_t minutes[6] = {uint8_t(60 - age), uint8_t(i), 255, 3, uint8_t(age), 0};
        std::copy(std::begin(minutes), std::end(minutes), circuit.minutes);
        record.circuits.push_back(circuit);
    }
    return record;
}

std::string F7HourLine(const sim::CircuitsHourRecord& record) {
    LineText line(record.stamp);
    line.Add(Hours(record.twork)).Add(Hundredths(record.thv));
    for (const sim::CircuitHourValues& circuit : record.circuits) {
        for (uint8_t minutes : circuit.minutes) line.Add(Hours(minutes));
        AddCircuitValues(line, circuit);
    }
    return line.End();
}

std::string F7HourHeader(sim::Series series) {
    return HeaderText(kNumber, F7Config(series), "AH", "DATE HOUR TWORK THV " + CircuitColumns(CircuitCount(series)));
}

HourCase CircuitsCase(const char* name, sim::Series series) {
    HourCase c{name, sim::CatalogMeter(series, kNumber), F7Config(series), true};
    c.hours = F7HourHeader(series);
    Records records;
    for (int r = 0; r < 2; ++r) {
        sim::CircuitsHourRecord record = F7HourRecord(CircuitCount(series), 1 - r);
        record.stamp = kHourStamps[r];
        records.push_back(sim::EncodeHourRecord(record));
        c.hours += F7HourLine(record);
    }
    sim::SetHourRecords(c.meter, records);
    return c;
}

std::vector<HourCase> AllHourCases() {
    std::vector<HourCase> cases;
    for (const BaseShape& shape : kBaseShapes) cases.push_back(BaseCase(shape));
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
        const sim::CircuitsHourRecord hour = F7HourRecord(circuits, age);
        const sim::CircuitsDayRecord month = F7MonthRecord(circuits, age);
        const sim::JournalRecord event = JournalEvent(age);
        hours.push_back(sim::EncodeHourRecord(hour));
        months.push_back(sim::EncodeDayRecord(month));  // an F7 month record is laid out as its day record
        journal.push_back(sim::EncodeJournalRecord(event));
        if (age < firstNew) continue;
        const CircuitsLines monthLines = CircuitsDayLines(month);
        m.hours += F7HourLine(hour);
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
