// Readings cut short in each archive kind after any number of its records, by a line drop (also
// in the middle of a block), a block that announces more than the device sends, a device that
// falls silent with the line kept open, or a stop, each followed by a reading on a clean line.
// Across the two, every record of the meter reaches its file exactly once: a reading delivers
// the records of a kind's file only when it moved that kind's mark, since a reading that failed
// leaves a file the next one overwrites. A mark that moved names the newest record its file
// holds, and no file is left with a half line.
//
// The records are plain: their stamps, distinct throughout, and zero values, as long as the
// layouts read. Each case of a row has a folder and a simulated meter of its own, so the cases
// run side by side and the one-second waits for a silent device overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/expected_text.h"
#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/in_job.h"
#include "sim/hour_records.h"
#include "sim/journal_records.h"
#include "sim/meter_catalog.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

const std::string kNumber = "4711";

enum class Kind { Day, Hour, Month, Journal };
enum class Cut { LineDrop, CorruptBlock, Stall, Stop };
enum class Meter { JW, J7, U };

struct KindSteps {
    const char* name;
    uint8_t command;
    int startCode;
    int recordCode;
    const char* fileSuffix;
    const char* totalsSuffix;  // the file written from the same records, if any
    size_t markLine;  // of the read-state file
    size_t dateTextLength;
};

const KindSteps& StepsOf(Kind kind) {
    static const KindSteps steps[] = {
        {"day", 5, kStatusDayArchive, kStatusDayRecord, "_Days.ARH", "_Total.ARH", 1, 13},
        {"hour", 4, kStatusHourArchive, kStatusHourRecord, "_Hours.ARH", nullptr, 0, 13},
        {"month", 0x27, kStatusMonthArchive, kStatusMonthRecord, "_Months.ARH", "_TotalMonth.ARH", 5, 13},
        {"journal", 0x24, kStatusJournal, kStatusJournalRecord, "_Jurnal.DAT", nullptr, 2, 16},
    };
    return steps[static_cast<int>(kind)];
}

// A record as the meter stores it, and how the program must show it.
struct Record {
    std::vector<uint8_t> bytes;
    std::string dateText;  // how its line begins
    uint32_t stamp = 0;    // its first four bytes, the first least significant: what a mark holds
};

uint32_t StampOf(const std::vector<uint8_t>& bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

Record MakeRecord(std::vector<uint8_t> bytes, std::string dateText) {
    const uint32_t stamp = StampOf(bytes);
    return {std::move(bytes), std::move(dateText), stamp};
}

Record DayRecord(Meter meter, const sim::DayStamp& stamp) {
    std::vector<uint8_t> bytes;
    if (meter == Meter::JW) {
        // TNORM TMIN TMAX TDELTAT TNORM2, eight floats, the totals part after 8 unshown bytes.
        sim::BaseDayRecord record;
        record.stamp = stamp;
        record.minutes = {0, 0, 0, 0, 0};
        record.floats.assign(8, 0.0f);
        record.withTotals = true;
        record.gapBeforeTotals = 8;
        record.totals = {std::vector<float>(7, 0.0f), std::vector<uint32_t>(7, 0), 0, {0, 0, 0}};
        bytes = sim::EncodeDayRecord(record);
    } else if (meter == Meter::U) {
        sim::ThreeSystemDayRecord record;
        record.stamp = stamp;
        record.floats.assign(22, 0.0f);
        record.totals = {std::vector<float>(9, 0.0f), std::vector<uint32_t>(9, 0), 0, {0, 0, 0}};
        bytes = sim::EncodeDayRecord(record);
    } else {
        sim::CircuitsDayRecord record;
        record.stamp = stamp;
        record.circuits.resize(1);
        bytes = sim::EncodeDayRecord(record);
    }
    return MakeRecord(std::move(bytes), DateText(stamp));
}

// JW: TNORM2 in the head and eight floats; J7: one circuit.
Record HourRecord(Meter meter, const sim::DayStamp& stamp) {
    if (meter == Meter::J7) {
        sim::CircuitsHourRecord record;
        record.stamp = stamp;
        record.circuits.resize(1);
        return MakeRecord(sim::EncodeHourRecord(record), DateText(stamp));
    }
    sim::BaseHourRecord record;
    record.stamp = stamp;
    record.headExtra = {0};
    record.floats.assign(8, 0.0f);
    return MakeRecord(sim::EncodeHourRecord(record), DateText(stamp));
}

// An F7 month record has the layout of its day record.
Record MonthRecord(const sim::DayStamp& stamp) { return DayRecord(Meter::J7, stamp); }

Record Event(int day, int month, int year, int hour, int minute, uint8_t code) {
    const sim::JournalRecord event{day, month, hour, minute, year, code};
    return MakeRecord(sim::EncodeJournalRecord(event), TwoDigits(day) + "-" + TwoDigits(month) + "-20" +
                                                           TwoDigits(year) + " " + TwoDigits(hour) + ":" +
                                                           TwoDigits(minute));
}

// A meter, the kinds a reading reads from it in their order, and for each kind the records
// new since the marks (newest first) and the one at the mark, which an earlier job read.
struct MeterPlan {
    sim::DeviceDescription meter;
    std::vector<Kind> kinds;
    std::map<Kind, std::vector<Record>> fresh;
    std::map<Kind, std::optional<Record>> atMark;
    std::string stateBytes;  // the read-state file the readings start from
    bool readHours = false;

    size_t ExchangesBefore(Kind kind) const {
        // The two identification words and the device number come first; the configuration
        // line is in the read-state file and word-2 meters keep their totals in the day record.
        return 3 + size_t(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
    }
    const sim::Archive& ArchiveOf(Kind kind) const { return meter.archives.at(StepsOf(kind).command); }
};

sim::Series SeriesOf(Meter meter) {
    return meter == Meter::JW ? sim::Series::JW : meter == Meter::J7 ? sim::Series::J7 : sim::Series::U;
}

const char* MeterName(Meter meter) { return meter == Meter::JW ? "jw" : meter == Meter::J7 ? "j7" : "u"; }

// The kind's archive: its new records, newest first, then the one at its mark.
void SetRecords(MeterPlan& plan, Kind kind,
                void (*set)(sim::DeviceDescription&, const std::vector<std::vector<uint8_t>>&)) {
    std::vector<std::vector<uint8_t>> records;
    for (const Record& record : plan.fresh[kind]) records.push_back(record.bytes);
    if (plan.atMark[kind]) records.push_back(plan.atMark[kind]->bytes);
    set(plan.meter, records);
}

std::string MarkLine(uint32_t mark) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x\n", static_cast<unsigned>(mark));
    return text;
}

// The read-state file the readings start from: each kind's mark at its record read before (0
// for the hours), the journal's count saying that one record with the mark's stamp was read, as
// the job that read it leaves it.
std::string StateBytes(MeterPlan& plan, sim::Series series) {
    const auto mark = [&](Kind kind) { return plan.atMark[kind] ? plan.atMark[kind]->stamp : 0u; };
    const auto& journalMark = plan.atMark[Kind::Journal];
    return WithCrLf(MarkLine(mark(Kind::Hour)) + MarkLine(mark(Kind::Day)) + MarkLine(mark(Kind::Journal)) +
                    MarkLine(journalMark ? journalMark->bytes[4] : 0u) + "CFG SER:" + sim::SeriesName(series) + "\n" +
                    MarkLine(mark(Kind::Month)) + "SAMESTAMP H:0 J:" + (journalMark ? "1" : "0") + "\n");
}

// The hours (with no record at their mark: the mark is 0 and each reading runs the archive to
// its end), the months on the F7 platform, the journal.
void AddLaterKinds(MeterPlan& plan, Meter which) {
    plan.readHours = true;
    plan.kinds.push_back(Kind::Hour);
    for (int hour : {13, 12, 11}) plan.fresh[Kind::Hour].push_back(HourRecord(which, {21, 6, 24, hour}));
    SetRecords(plan, Kind::Hour, sim::SetHourRecords);
    if (which == Meter::J7) {
        plan.kinds.push_back(Kind::Month);
        for (int month : {6, 5, 4}) plan.fresh[Kind::Month].push_back(MonthRecord({1, month, 24, 0}));
        plan.atMark[Kind::Month] = MonthRecord({1, 3, 24, 0});
        SetRecords(plan, Kind::Month, sim::SetMonthRecords);
    }
    plan.kinds.push_back(Kind::Journal);
    for (int minute : {5, 4, 3}) plan.fresh[Kind::Journal].push_back(Event(22, 6, 24, 14, minute, uint8_t(0x10 + minute)));
    plan.atMark[Kind::Journal] = Event(22, 6, 24, 14, 2, 0x12);
    SetRecords(plan, Kind::Journal, sim::SetJournalRecords);
}

// JW: day, hour and journal in 8-bit blocks (a JW meter writes no month lines). J7: all four
// kinds in 16-bit blocks, stamps in the F7 order. U: the day archive in two-part blocks.
MeterPlan PlanFor(Meter which) {
    MeterPlan plan;
    const sim::Series series = SeriesOf(which);
    const bool u = which == Meter::U;
    plan.meter = sim::CatalogMeter(series, kNumber, {which == Meter::J7, !u});
    plan.kinds = {Kind::Day};
    for (int day : {20, 19, 18}) plan.fresh[Kind::Day].push_back(DayRecord(which, {day, 6, 24, day - 10}));
    plan.atMark[Kind::Day] = DayRecord(which, {17, 6, 24, 7});
    SetRecords(plan, Kind::Day, sim::SetDayRecords);
    if (!u) AddLaterKinds(plan, which);
    plan.stateBytes = StateBytes(plan, series);
    return plan;
}

// One way of cutting a reading short after k records of the kind.
struct CutCase {
    std::string name;
    size_t k = 0;
    std::optional<sim::Fault> fault;  // on the kind's exchange
    bool stop = false;                // the test stops the job after k record codes
};

size_t BlockBytes(const sim::Archive& archive, size_t index) {
    if (index < archive.records.size())
        return sim::BytesBeforeRecord(archive, index + 1) - sim::BytesBeforeRecord(archive, index);
    return archive.format == sim::BlockFormat::Bits16 ? 2 : 1;  // the zero length
}

// k = 0, 1, the middle and all of the new records; a line drop also in the middle of block k.
std::vector<CutCase> CasesOf(Cut cut, const sim::Archive& archive, size_t freshCount) {
    std::vector<CutCase> cases;
    for (size_t k : {size_t(0), size_t(1), freshCount - 1, freshCount}) {
        const std::string at = "k=" + std::to_string(k);
        switch (cut) {
            case Cut::LineDrop: {
                const size_t before = sim::BytesBeforeRecord(archive, k);
                cases.push_back({at + " between blocks", k, sim::Fault::CutAfter(before)});
                if (BlockBytes(archive, k) > 1)
                    cases.push_back({at + " within a block", k, sim::Fault::CutAfter(before + BlockBytes(archive, k) / 2)});
                break;
            }
            case Cut::CorruptBlock: cases.push_back({at, k, sim::Fault::CorruptBlock(k)}); break;
            case Cut::Stall: cases.push_back({at, k, sim::Fault::StallBefore(k)}); break;
            case Cut::Stop: cases.push_back({at, k, std::nullopt, true}); break;
        }
    }
    return cases;
}

// Stops the job once it has reported k records of the kind (at the kind's start for k = 0).
Reading::CodeHook StopAfter(const KindSteps& steps, size_t k) {
    auto seen = std::make_shared<size_t>(0);
    return [steps, k, seen](LorvenixiveDataClass& job, int code) {
        if (code == steps.recordCode) ++*seen;
        if ((code == steps.startCode || code == steps.recordCode) && *seen == k) job.Terminate();
    };
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    return lines;
}

size_t FieldCount(const std::string& line) {
    size_t count = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) ++count;
    return count;
}

// Every line of every file ends with CR LF; in the archive files every record line has the
// fields of the column line (the fourth line, after the number, configuration and kind tag).
void ExpectWholeLines(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string bytes = FileBytes(entry.path());
        const std::vector<std::string> lines = CrLfLines(bytes);
        size_t lineBytes = 0;
        for (const std::string& line : lines) lineBytes += line.size() + 2;
        EXPECT_EQ(lineBytes, bytes.size()) << "a half line at the end";
        for (const std::string& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        if (name.ends_with("_OldDates.DAT")) continue;
        ASSERT_GE(lines.size(), 4u);
        for (size_t i = 4; i < lines.size(); ++i) EXPECT_EQ(FieldCount(lines[i]), FieldCount(lines[3])) << lines[i];
    }
}

std::vector<std::string> MarkLines(const std::filesystem::path& folder) {
    return CrLfLines(FileBytes(folder / (kNumber + "_OldDates.DAT")));
}

uint32_t MarkOf(const std::vector<std::string>& stateLines, Kind kind) {
    const size_t line = StepsOf(kind).markLine;
    if (line >= stateLines.size()) return 0;
    return uint32_t(std::stoul(stateLines[line], nullptr, 16));
}

// The date texts of the record lines of a file of the kind, newest first.
std::vector<std::string> DateTextsInFile(const std::filesystem::path& folder, Kind kind, const char* suffix) {
    const std::vector<std::string> lines = CrLfLines(FileBytes(folder / (kNumber + suffix)));
    std::vector<std::string> texts;
    for (size_t i = 4; i < lines.size(); ++i) texts.push_back(lines[i].substr(0, StepsOf(kind).dateTextLength));
    return texts;
}

struct Param {
    Meter meter;
    Kind kind;
    Cut cut;
};

std::string NameOf(const Param& param) {
    static const char* cuts[] = {"line_drop", "corrupt_block", "stall", "stop"};
    return std::string(MeterName(param.meter)) + "_" + StepsOf(param.kind).name + "_" + cuts[static_cast<int>(param.cut)];
}

void PrintTo(const Param& param, std::ostream* out) { *out << NameOf(param); }

std::string ParamName(const testing::TestParamInfo<Param>& info) { return NameOf(info.param); }

class NothingLost : public testing::TestWithParam<Param> {
protected:
    NothingLost() { platform::SetDecimalSeparator(','); }

    // One case: its folder, what the kinds' files delivered so far, and its two readings.
    struct Trial {
        CutCase cut;
        TempFolder folder;
        std::map<Kind, std::vector<std::string>> delivered;
        std::vector<std::string> marksBefore;
        std::unique_ptr<sim::Simulator> device;
        std::unique_ptr<Port> line;
        std::unique_ptr<Reading> reading;
        ReadingResult result;
    };

    // A cut reading waits a second for a silent device; a clean one keeps the line's long
    // time-out, which it never needs, so that a busy machine cannot fail it.
    void Start(Trial& trial, const MeterPlan& plan, LineKind lineKind, std::optional<sim::Fault> fault,
               Reading::CodeHook hook) {
        trial.marksBefore = MarkLines(trial.folder.Path());
        // The program always answers a block at once (the next, stop or resynchronisation bytes),
        // so the device's patience only guards against a slow machine.
        sim::SimulatorOptions patience;
        patience.byteTimeout = 2s;
        trial.device = std::make_unique<sim::Simulator>(plan.meter, patience);
        if (fault) {
            trial.device->Faults().Push(sim::Fault::None(), int(plan.ExchangesBefore(GetParam().kind)));
            trial.device->Faults().Push(*fault);
        }
        trial.line = ConnectTo(*trial.device, lineKind);
        ASSERT_TRUE(trial.line) << trial.device->Error();
        ReadingOptions options;
        options.line = lineKind;
        options.readHours = plan.readHours;
        trial.reading = std::make_unique<Reading>();
        trial.reading->Start(trial.line.get(), trial.folder.Path(), options, std::move(hook));
    }

    // Waits for the reading's end and takes what it delivered: the records of each kind's file
    // when the kind's mark moved, which must then name the newest of them.
    void Finish(Trial& trial, const MeterPlan& plan) {
        if (!trial.reading) return;
        trial.result = trial.reading->Finish();
        EXPECT_TRUE(trial.result.ended);
        const std::vector<std::string> marks = MarkLines(trial.folder.Path());
        for (Kind kind : plan.kinds) {
            SCOPED_TRACE(StepsOf(kind).name);
            const uint32_t before = MarkOf(trial.marksBefore, kind), after = MarkOf(marks, kind);
            if (after == before) continue;
            const std::vector<std::string> texts = DateTextsInFile(trial.folder.Path(), kind, StepsOf(kind).fileSuffix);
            ASSERT_FALSE(texts.empty()) << "the mark moved past an empty file";
            if (StepsOf(kind).totalsSuffix != nullptr) {
                EXPECT_EQ(DateTextsInFile(trial.folder.Path(), kind, StepsOf(kind).totalsSuffix), texts);
            }
            const auto& fresh = plan.fresh.at(kind);
            const auto newest = std::find_if(fresh.begin(), fresh.end(), [&](const Record& r) { return r.stamp == after; });
            ASSERT_NE(newest, fresh.end()) << std::hex << "a mark that is no new record's stamp: " << after;
            EXPECT_EQ(newest->dateText, texts.front()) << "the mark is not the newest record its file holds";
            auto& delivered = trial.delivered[kind];
            delivered.insert(delivered.end(), texts.begin(), texts.end());
        }
        ExpectWholeLines(trial.folder.Path());
        trial.device.reset();
        trial.line.reset();
    }

    size_t Count(const std::vector<int>& codes, int code) const { return size_t(std::count(codes.begin(), codes.end(), code)); }

    RecordingUiBridge ui;
};

TEST_P(NothingLost, ACutReadingAndACleanOneDeliverEveryRecordOnce) {
    const Param param = GetParam();
    const MeterPlan plan = PlanFor(param.meter);
    const KindSteps& steps = StepsOf(param.kind);
    const size_t freshCount = plan.fresh.at(param.kind).size();
    std::vector<std::unique_ptr<Trial>> trials;
    for (const CutCase& cut : CasesOf(param.cut, plan.ArchiveOf(param.kind), freshCount)) {
        trials.push_back(std::make_unique<Trial>());
        Trial& trial = *trials.back();
        trial.cut = cut;
        WriteFileBytes(trial.folder.Path() / (kNumber + "_OldDates.DAT"), plan.stateBytes);
        Start(trial, plan, LineKind::TcpShortWait, cut.fault, cut.stop ? StopAfter(steps, cut.k) : Reading::CodeHook{});
    }
    for (auto& trial : trials) {
        SCOPED_TRACE("cut reading, " + trial->cut.name);
        Finish(*trial, plan);
        const std::vector<int>& codes = trial->result.codes;
        // The cut came where it was meant to: after k records of the kind, as an error unless
        // it was a stop.
        EXPECT_EQ(Count(codes, steps.recordCode), trial->cut.k) << testing::PrintToString(codes);
        EXPECT_EQ(Count(codes, kStatusNoDevice), trial->cut.stop ? 0u : 1u) << testing::PrintToString(codes);
        EXPECT_EQ(Count(codes, kStatusDone), 0u);
    }
    for (auto& trial : trials) Start(*trial, plan, LineKind::Tcp, std::nullopt, {});
    for (auto& trial : trials) {
        SCOPED_TRACE("clean reading after " + trial->cut.name);
        Finish(*trial, plan);
        EXPECT_EQ(Count(trial->result.codes, kStatusDone), 1u) << testing::PrintToString(trial->result.codes);
        for (Kind kind : plan.kinds) {
            SCOPED_TRACE(StepsOf(kind).name);
            std::vector<std::string> expected;
            for (const Record& record : plan.fresh.at(kind)) expected.push_back(record.dateText);
            std::vector<std::string> delivered = trial->delivered[kind];
            std::sort(expected.begin(), expected.end());
            std::sort(delivered.begin(), delivered.end());
            EXPECT_EQ(delivered, expected);
        }
    }
}

std::vector<Param> Rows() {
    std::vector<Param> rows;
    for (Cut cut : {Cut::LineDrop, Cut::CorruptBlock, Cut::Stall, Cut::Stop}) {
        for (Kind kind : {Kind::Day, Kind::Hour, Kind::Journal}) rows.push_back({Meter::JW, kind, cut});
        rows.push_back({Meter::J7, Kind::Month, cut});
    }
    for (Kind kind : {Kind::Day, Kind::Hour, Kind::Journal}) rows.push_back({Meter::J7, kind, Cut::LineDrop});
    rows.push_back({Meter::U, Kind::Day, Cut::LineDrop});
    rows.push_back({Meter::U, Kind::Day, Cut::CorruptBlock});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Matrix, NothingLost, testing::ValuesIn(Rows()), ParamName);

}  // namespace
