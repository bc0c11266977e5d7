// Archiver downloads against the simulated archiver over a pseudo-terminal: the dump of a dozen
// meters of mixed series with hours of every layout, the F7 series with their days and months
// (one without records, one met twice, a register meter, totals packets, records in two parts,
// an orphaned first part, a 256-byte packet), written to each meter's files and compared byte
// for byte with files built here from the values put into the archiver; an empty archiver, a
// line cut mid-stream and a stop in the middle followed by a later download.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/day_samples.h"
#include "e2e/expected_text.h"
#include "e2e/hour_samples.h"
#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/archiver_line.h"
#include "reader/in_job.h"
#include "storage/global_settings.h"
#include "sim/archiver_stream.h"
#include "sim/meter_catalog.h"
#include "sim/record_bytes.h"
#include "support/file_size_limit.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

using Packets = std::vector<std::vector<uint8_t>>;
using Files = std::map<std::string, std::string>;

// A meter of the series as the archiver holds it: identification value 1, and word 2 in a
// packet of its own when the series has one.
sim::ArchivedMeter ArchivedOf(sim::Series series, const std::string& number) {
    const sim::Identity identity = sim::IdentityOf(series);
    sim::ArchivedMeter meter;
    meter.number = number, meter.identValue = identity.value1;
    if (identity.hasWord2) meter.word2 = identity.word2;
    return meter;
}

std::string ConfigOf(const std::string& tag) { return "CFG " + tag + "\n"; }

// The totals packet of a J or G meter and its line.
struct JTotals {
    sim::TotalsReading reading;
    std::string columns, line;
};

JTotals MakeJTotals(sim::DayStamp stamp, uint32_t heat) {
    const PlainTotals totals = PlainTotalsOf(stamp, heat);
    return {{stamp.hour, stamp.day, stamp.month, stamp.year, sim::EncodeTotalsPart(totals.part)}, totals.columns, totals.line};
}

// The archiver's content and the files a download of it must leave, by file name.
struct Scenario {
    Packets packets;
    Files files;
    Files beforeRepeat;      // the files as they stand before the repeated meter comes again
    std::vector<int> codes;  // of the download, between 1 and 21
    size_t meters = 0;
};

// Appends the meter's packets and the codes of its download: its number, then for each kind
// in the stream's order (hours, days, months) the kind's code and one code per record.
void AddMeter(Scenario& s, const sim::ArchivedMeter& meter) {
    const Packets packets = sim::MeterPackets(meter);
    s.packets.insert(s.packets.end(), packets.begin(), packets.end());
    s.codes.push_back(kStatusNumberReceived);
    auto kind = [&](size_t records, int kindCode, int recordCode) {
        if (records == 0) return;
        s.codes.push_back(kindCode);
        s.codes.insert(s.codes.end(), records, recordCode);
    };
    kind(meter.hours.size(), kStatusHourArchive, kStatusHourRecord);
    kind(meter.days.size(), kStatusDayArchive, kStatusDayRecord);
    kind(meter.months.size(), kStatusMonthArchive, kStatusMonthRecord);
    ++s.meters;
}

// Two hour records of a layout, newest first; `make` gives record r at its stamp.
std::vector<HourSample> TwoHours(const std::function<HourSample(const sim::DayStamp& stamp, int r)>& make) {
    return {make({2, 3, 27, 23}, 0), make({2, 3, 27, 22}, 1)};
}

std::vector<HourSample> BaseHours(sim::Series series) {
    return TwoHours([&](const sim::DayStamp& stamp, int r) { return BaseHour(BaseHourShapeOf(series), stamp, r); });
}

std::vector<HourSample> ThreeSystemHours(sim::Series series) {
    return TwoHours([&](const sim::DayStamp& stamp, int r) { return ThreeSystemHour(series, stamp, r); });
}

// Puts the hour records into the meter and its hour file, named with `suffix`, into `files`.
void AddHours(sim::ArchivedMeter& meter, Files& files, const std::string& config, const std::vector<HourSample>& hours,
              const char* suffix = "_Hours.ARH") {
    std::string text = HeaderText(meter.number, config, "AH", hours.at(0).columns);
    for (const HourSample& hour : hours) meter.hours.push_back(hour.record), text += hour.line;
    files[meter.number + suffix] = text;
}

// A meter whose day records carry their totals, with its hour, day and totals files.
void AddDayMeter(Scenario& s, sim::Series series, const std::string& number, const char* tag, const DaySample& day,
                 const std::vector<HourSample>& hours, bool twoPart = false) {
    sim::ArchivedMeter meter = ArchivedOf(series, number);
    const std::string config = ConfigOf(tag);
    AddHours(meter, s.files, config, hours);
    meter.days = {day.record};
    meter.twoPartDays = twoPart;
    AddMeter(s, meter);
    s.files[number + "_Days.ARH"] = HeaderText(number, config, "AD", day.dayColumns) + day.dayLine;
    s.files[number + "_Total.ARH"] = HeaderText(number, config, "AT", day.totalsColumns) + day.totalsLine;
}

// An F7 meter of `circuits` circuits with two records of each kind: its hour file and the two
// files of its days and of its months; `seed` tells the meters' values apart. Day and month records come in two parts where they
// do not fit one packet.
void AddCircuitsMeter(Scenario& s, sim::Series series, const std::string& number, int circuits, int seed) {
    sim::ArchivedMeter meter = ArchivedOf(series, number);
    const std::string config = ConfigOf(std::string("SER:") + sim::SeriesName(series));
    const DaySample days[] = {CircuitsDay(circuits, {2, 3, 27, 0}, seed + 2), CircuitsDay(circuits, {1, 3, 27, 0}, seed + 3)};
    const DaySample months[] = {CircuitsDay(circuits, {1, 3, 27, 0}, seed + 4), CircuitsDay(circuits, {1, 2, 27, 0}, seed + 5)};
    AddHours(meter, s.files, config,
             TwoHours([&](const sim::DayStamp& stamp, int r) { return CircuitsHour(circuits, stamp, seed + r); }));
    std::string dayText = HeaderText(number, config, "AD", days[0].dayColumns);
    std::string totalText = HeaderText(number, config, "AT", days[0].totalsColumns);
    for (const DaySample& day : days) meter.days.push_back(day.record), dayText += day.dayLine, totalText += day.totalsLine;
    std::string monthText = HeaderText(number, config, "AM", months[0].dayColumns);
    std::string monthTotalText = HeaderText(number, config, "AT", months[0].totalsColumns);
    for (const DaySample& month : months)
        meter.months.push_back(month.record), monthText += month.dayLine, monthTotalText += month.totalsLine;
    meter.twoPartDays = meter.twoPartMonths = days[0].record.size() >= sim::kDumpPacketMax;
    AddMeter(s, meter);
    s.files[number + "_Days.ARH"] = dayText;
    s.files[number + "_Total.ARH"] = totalText;
    s.files[number + "_Months.ARH"] = monthText;
    s.files[number + "_TotalMonth.ARH"] = monthTotalText;
}

// A dozen meters of mixed series, each with hours of its layout and its whole set of files: J
// (a 256-byte packet, a totals packet), JW (totals in its records, a totals packet to skip),
// U (two-part records), volume (no series tag, month records without a layout), a J meter
// without records, G, L, F, G5, U40 (two-part records), the F7 series J7, G7 and U7 with
// days and months too, and a register meter; then the first J meter again, after a meter with
// word 2 and without a word 2 of its own (an orphaned first part, a stray packet between its
// day records, another totals packet): its files go on where the first visit left them, in
// its own layouts.
Scenario DozenMeterArchiver() {
    Scenario s;
    // J, number 1001.
    const DaySample j1 = PlainDay({15, 6, 24, 9}, 12.5f, 1440), j2 = PlainDay({14, 6, 24, 9}, 11.5f, 1439);
    const JTotals jt1 = MakeJTotals({15, 6, 24, 10}, 400);
    sim::ArchivedMeter j = ArchivedOf(sim::Series::J, "1001");
    const std::string jConfig = ConfigOf("SER:J");
    AddHours(j, s.files, jConfig, BaseHours(sim::Series::J));
    std::vector<uint8_t> padded = j2.record;
    padded.resize(sim::kDumpPacketMax - 1, 0xA5);  // a 256-byte packet: length byte 0
    j.days = {j1.record, padded};
    j.totals = {jt1.reading};
    AddMeter(s, j);
    s.files["1001_Days.ARH"] = HeaderText("1001", jConfig, "AD", j1.dayColumns) + j1.dayLine + j2.dayLine;
    s.files["1001_Total.ARH"] = HeaderText("1001", jConfig, "AT", jt1.columns) + jt1.line;

    // JW, number 1002: its records carry the totals; a totals packet of its own is not written.
    AddDayMeter(s, sim::Series::JW, "1002", "SER:JW", JwDay(5), BaseHours(sim::Series::JW));
    s.packets.insert(s.packets.end() - 1, sim::TotalsPacket(MakeJTotals({5, 6, 24, 11}, 999).reading));  // before its end

    AddDayMeter(s, sim::Series::U, "1003", "SER:U", ThreeSystemDay(ThreeSystemFloatColumns(sim::Series::U), 3),
                ThreeSystemHours(sim::Series::U), true);

    // Volume, number 1004: its month records (in two parts) have no layout outside the F7
    // platform, so the month files get their header and no lines.
    const DaySample volumeDay = VolumeDay();
    sim::ArchivedMeter volume = ArchivedOf(sim::Series::Volume, "1004");
    const std::string volumeConfig = ConfigOf("");
    AddHours(volume, s.files, volumeConfig, TwoHours(VolumeHour));
    volume.days = {volumeDay.record};
    volume.months = {sim::RecordBytes().Bcd(1).Bcd(2).Bcd(0).Bcd(24).Gap(40).Bytes()};
    volume.twoPartMonths = true;
    AddMeter(s, volume);
    s.files["1004_Days.ARH"] = HeaderText("1004", volumeConfig, "AD", volumeDay.dayColumns) + volumeDay.dayLine;
    s.files["1004_Total.ARH"] = HeaderText("1004", volumeConfig, "AT", volumeDay.totalsColumns) + volumeDay.totalsLine;
    s.files["1004_Months.ARH"] = HeaderText("1004", volumeConfig, "AM", "");
    s.files["1004_TotalMonth.ARH"] = HeaderText("1004", volumeConfig, "AT", "");

    AddMeter(s, ArchivedOf(sim::Series::J, "1005"));  // nothing recorded

    // G, number 1006: J's day lines, its totals from a totals packet.
    const DaySample g = PlainDay({1, 12, 25, 0}, 2.5f, 1380);
    const JTotals gt = MakeJTotals({2, 12, 25, 8}, 77);
    sim::ArchivedMeter gMeter = ArchivedOf(sim::Series::G, "1006");
    AddHours(gMeter, s.files, ConfigOf("SER:G"), BaseHours(sim::Series::G));
    gMeter.days = {g.record};
    gMeter.totals = {gt.reading};
    AddMeter(s, gMeter);
    s.files["1006_Days.ARH"] = HeaderText("1006", ConfigOf("SER:G"), "AD", g.dayColumns) + g.dayLine;
    s.files["1006_Total.ARH"] = HeaderText("1006", ConfigOf("SER:G"), "AT", gt.columns) + gt.line;

    AddDayMeter(s, sim::Series::L, "1007", "SER:L", LfDay(false), BaseHours(sim::Series::L));
    AddDayMeter(s, sim::Series::F, "1008", "SER:F", LfDay(true), BaseHours(sim::Series::F));
    AddDayMeter(s, sim::Series::G5, "1009", "SER:G5", G5Day(), BaseHours(sim::Series::G5));
    AddDayMeter(s, sim::Series::U40, "1010", "SER:U", ThreeSystemDay(ThreeSystemFloatColumns(sim::Series::U40), 9),
                ThreeSystemHours(sim::Series::U40), true);
    AddCircuitsMeter(s, sim::Series::J7, "1011", 1, 0);
    AddCircuitsMeter(s, sim::Series::G7, "1012", 2, 10);
    AddCircuitsMeter(s, sim::Series::U7, "1013", 3, 20);
    // A register meter: hours only, to the minute, in "_Hours.REG"; its top byte and word 2
    // make it one, and neither names a series.
    sim::ArchivedMeter registers = ArchivedOf(sim::Series::Register, "1014");
    AddHours(registers, s.files, ConfigOf(""), {RegisterHour({2, 3, 27, 23}, 45), RegisterHour({2, 3, 27, 22}, 15)}, "_Hours.REG");
    AddMeter(s, registers);
    s.beforeRepeat = s.files;

    // 1001 again.
    const DaySample j3 = PlainDay({13, 6, 24, 9}, 10.5f, 1438), j4 = PlainDay({12, 6, 24, 9}, 9.5f, 1437);
    const JTotals jt2 = MakeJTotals({12, 6, 24, 10}, 390);
    const HourSample h3 = BaseHour(BaseHourShapeOf(sim::Series::J), {13, 6, 24, 23}, 2);
    Packets again = sim::MeterPackets(ArchivedOf(sim::Series::J, "1001"));
    again.pop_back();  // its end-of-device packet, put back below
    again.push_back(sim::Packet(sim::DumpPacket::HourRecord, h3.record));
    again.push_back(sim::TwoPartRecordPackets(PlainDay({1, 1, 24, 0}, 1, 1).record, sim::DumpPacket::DayFirstPart)[0]);
    again.push_back(sim::Packet(sim::DumpPacket::DayRecord, j3.record));
    again.push_back(sim::Packet(sim::DumpPacket(12), {1, 2, 3}));
    again.push_back(sim::Packet(sim::DumpPacket::DayRecord, j4.record));
    again.push_back(sim::TotalsPacket(jt2.reading));
    again.push_back(sim::Packet(sim::DumpPacket::EndOfDevice, {}));
    s.packets.insert(s.packets.end(), again.begin(), again.end());
    s.codes.insert(s.codes.end(), {6, 8, 19, 9, 18, 18});
    ++s.meters;
    s.files["1001_Days.ARH"] += j3.dayLine + j4.dayLine;
    s.files["1001_Total.ARH"] += jt2.line;
    s.files["1001_Hours.ARH"] += h3.line;

    s.codes.insert(s.codes.begin(), kStatusArchiver);
    s.codes.push_back(kStatusDone);
    return s;
}

// The files of the numbered meters alone.
Files FilesOf(const Files& files, std::initializer_list<const char*> numbers) {
    Files chosen;
    for (const auto& [name, text] : files)
        for (const char* number : numbers)
            if (name.rfind(std::string(number) + "_", 0) == 0) chosen[name] = text;
    return chosen;
}

std::vector<int> Framed(const std::vector<int>& codes) {
    std::vector<int> framed{kStatusOpeningChannel};
    framed.insert(framed.end(), codes.begin(), codes.end());
    framed.push_back(kStatusJobEnded);
    return framed;
}

class ArchiverDownload : public testing::Test {
protected:
    ArchiverDownload() { platform::SetDecimalSeparator(','); }

    // Serves the packets, wakes the archiver on the configured port and runs one download.
    ReadingResult Download(const Packets& packets, sim::Fault fault = sim::Fault::None(), Reading::CodeHook hook = {}) {
        sim::SimulatorOptions options;
        options.byteTimeout = 300ms;
        sim::DeviceDescription description = sim::ArchiverHolding(packets);
        description.announcePeriod = 100ms;
        sim::Simulator archiver(description, options);
        if (!archiver.StartPty()) {
            ADD_FAILURE() << archiver.Error();
            return {};
        }
        RS232 line(19200, false);
        RS232_PortName.Set(archiver.SlavePath());
        const ArchiverPortChoice choice = ChooseArchiverPort(folder.Path().string());  // no USB archiver there
        EXPECT_FALSE(choice.onUsb);
        EXPECT_TRUE(line.Open(choice.portName));
        line.SetTimeout(500);
        EXPECT_TRUE(ArchiverPresent(&line, choice));
        if (fault.kind != sim::FaultKind::None) archiver.Faults().Push(fault);
        ReadingOptions readingOptions;
        readingOptions.readAll = readingOptions.readHours = true;
        readingOptions.connectType = LorvenixiveDataClass::kArchiverConnectType;
        Reading reading;
        reading.Start(&line, folder.Path(), readingOptions, [&](LorvenixiveDataClass& job, int code) {
            if (code == kStatusNumberReceived) devicesRead.push_back(job.DevicesRead);
            if (hook) hook(job, code);
        });
        return reading.Finish();
    }

    std::set<std::string> FilesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.insert(entry.path().filename().string());
        return names;
    }

    void ExpectFiles(const std::map<std::string, std::string>& files) {
        std::set<std::string> names;
        for (const auto& [name, text] : files) {
            names.insert(name);
            EXPECT_EQ(FileBytes(folder.Path() / name), WithCrLf(text)) << name;
        }
        EXPECT_EQ(FilesInFolder(), names);
    }

    RecordingUiBridge ui;
    TempFolder folder;
    std::vector<int> devicesRead;
};

TEST_F(ArchiverDownload, EveryMeterOfADozenGetsItsFilesAndAMeterMetAgainContinuesThem) {
    const Scenario scenario = DozenMeterArchiver();
    const ReadingResult result = Download(scenario.packets);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed(scenario.codes));
    std::vector<int> counted(scenario.meters);
    for (size_t k = 0; k < counted.size(); ++k) counted[k] = int(k + 1);
    EXPECT_EQ(devicesRead, counted);
    ExpectFiles(scenario.files);
}

TEST_F(ArchiverDownload, AnEmptyArchiverWritesNothing) {
    const ReadingResult result = Download({});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed({kStatusArchiver, kStatusArchiverEmpty}));
    EXPECT_TRUE(FilesInFolder().empty());
}

// The index of the first packet of `type` from the device packet of the meter that comes
// `nth` in the stream (from 1) on.
size_t PacketOfMeter(const Packets& packets, size_t nth, sim::DumpPacket type) {
    size_t i = 0;
    for (size_t devices = 0; i < packets.size(); ++i)
        if (packets[i][0] == uint8_t(sim::DumpPacket::Device) && ++devices == nth) break;
    while (i < packets.size() && packets[i][0] != uint8_t(type)) ++i;
    return i;
}

// The codes of the download before the `nth` report of `code`.
std::vector<int> CodesBefore(const std::vector<int>& codes, int code, int nth) {
    auto end = codes.begin();
    for (int seen = 0; end != codes.end(); ++end)
        if (*end == code && ++seen == nth) break;
    return {codes.begin(), end};
}

TEST_F(ArchiverDownload, ALineCutMidStreamKeepsWhatArrivedAndReportsNoDevice) {
    const Scenario scenario = DozenMeterArchiver();
    struct Case {
        const char* what;
        size_t packets;  // that arrive whole
        std::vector<int> codes;
        Files files;
    };
    Files beforeG7Months = FilesOf(scenario.beforeRepeat, {"1001", "1002", "1003", "1004", "1006", "1007", "1008", "1009",
                                                           "1010", "1011", "1012"});
    beforeG7Months.erase("1012_Months.ARH"), beforeG7Months.erase("1012_TotalMonth.ARH");
    std::vector<int> u3Codes = CodesBefore(scenario.codes, kStatusNumberReceived, 3);
    u3Codes.insert(u3Codes.end(), {kStatusNumberReceived, kStatusNoDevice});
    std::vector<int> g7Codes = CodesBefore(scenario.codes, kStatusMonthArchive, 3);  // 1004, 1011, then 1012
    g7Codes.push_back(kStatusNoDevice);
    const Case cases[] = {
        {"after the device packet of 1003", PacketOfMeter(scenario.packets, 3, sim::DumpPacket::Device) + 1, u3Codes,
         FilesOf(scenario.beforeRepeat, {"1001", "1002"})},
        {"between the parts of the first month record of 1012",
         PacketOfMeter(scenario.packets, 12, sim::DumpPacket::MonthFirstPart) + 1, g7Codes, beforeG7Months},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directory(folder.Path());
        const ReadingResult result = Download(scenario.packets, sim::Fault::CutAfter(sim::BytesBeforePacket(scenario.packets, c.packets)));
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes, Framed(c.codes));
        ExpectFiles(c.files);
    }
}

TEST_F(ArchiverDownload, AStopEndsTheDownloadQuietlyAndALaterDownloadWritesTheFilesAfresh) {
    const Scenario scenario = DozenMeterArchiver();
    // Stopped at the first month record of the G7 meter, 1012: two-part records, and the month
    // files the only ones open.
    constexpr int kStopAtMonthRecord = 4;  // 1004 has one, 1011 two
    int monthRecords = 0;
    const ReadingResult stopped = Download(scenario.packets, sim::Fault::None(), [&](LorvenixiveDataClass& job, int code) {
        if (code == kStatusMonthRecord && ++monthRecords == kStopAtMonthRecord) job.Terminate();
    });
    ASSERT_TRUE(stopped.ended);
    std::vector<int> codes = CodesBefore(scenario.codes, kStatusMonthRecord, kStopAtMonthRecord);
    codes.push_back(kStatusMonthRecord);
    EXPECT_EQ(stopped.codes, Framed(codes));
    Files written = FilesOf(scenario.beforeRepeat, {"1001", "1002", "1003", "1004", "1006", "1007", "1008", "1009", "1010",
                                                    "1011", "1012"});
    for (const char* name : {"1012_Months.ARH", "1012_TotalMonth.ARH"}) {
        std::string& text = written[name];
        text.erase(text.find('\n', text.find("\n01-03-2027") + 1) + 1);  // up to its first record's line
    }
    ExpectFiles(written);

    devicesRead.clear();
    const ReadingResult later = Download(scenario.packets);
    ASSERT_TRUE(later.ended);
    EXPECT_EQ(later.codes, Framed(scenario.codes));
    ExpectFiles(scenario.files);
}

// A J meter "7" with one record of the kind, or only a totals packet.
Packets MeterWith(sim::DumpPacket type) {
    sim::ArchivedMeter meter;
    meter.number = "7", meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    const std::vector<uint8_t> record = PlainDay({1, 2, 24, 3}, 1, 1440).record;
    if (type == sim::DumpPacket::HourRecord) meter.hours = {record};
    if (type == sim::DumpPacket::DayRecord) meter.days = {record};
    if (type == sim::DumpPacket::MonthRecord) meter.months = {record};
    if (type == sim::DumpPacket::Totals) meter.totals = {MakeJTotals({1, 2, 24, 3}, 5).reading};
    return sim::MeterPackets(meter);
}

TEST_F(ArchiverDownload, FailuresEndTheDownloadWithTheirCode) {
    struct Case {
        const char* what;
        Packets packets;
        sim::Fault fault;
        const char* blockedFile;  // a folder of that name stands where the file must go
        std::vector<int> codes;
    };
    const Packets noConfiguration = {sim::Packet(sim::DumpPacket::Device, {'7'}), sim::Packet(sim::DumpPacket::DayRecord, {1, 2, 3, 4})};
    const Packets shortConfiguration = {sim::Packet(sim::DumpPacket::Device, {'7'}), sim::Packet(sim::DumpPacket::Configuration, {1, 8})};
    const Case cases[] = {
        {"archiver fault status", MeterWith(sim::DumpPacket::DayRecord), sim::Fault::Status(2), "", {4, 104}},
        {"no configuration packet", noConfiguration, {}, "", {4, 6, 105}},
        {"configuration packet too short", shortConfiguration, {}, "", {4, 6, 105}},
        {"day file", MeterWith(sim::DumpPacket::DayRecord), {}, "7_Days.ARH", {4, 6, 9, 106}},
        {"hour file", MeterWith(sim::DumpPacket::HourRecord), {}, "7_Hours.ARH", {4, 6, 8, 107}},
        {"month file", MeterWith(sim::DumpPacket::MonthRecord), {}, "7_TotalMonth.ARH", {4, 6, 23, 110}},
        {"totals file", MeterWith(sim::DumpPacket::Totals), {}, "7_Total.ARH", {4, 6, 106}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directory(folder.Path());
        if (*c.blockedFile != 0) std::filesystem::create_directory(folder.Path() / c.blockedFile);
        const ReadingResult result = Download(c.packets, c.fault);
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.codes, Framed(c.codes));
    }
}

TEST_F(ArchiverDownload, ADeviceNumberNamesFilesOnlyInsideTheFolder) {
    sim::ArchivedMeter meter;
    meter.number = "../up", meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    meter.days = {PlainDay({1, 2, 24, 3}, 1, 1440).record};
    const ReadingResult result = Download(sim::MeterPackets(meter));
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed({4, 6, 9, 18, 5}));
    const std::set<std::string> files = FilesInFolder();
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_EQ(FileBytes(folder.Path() / name).substr(0, 7), "../up\r\n") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "up_Days.ARH"));
}

TEST_F(ArchiverDownload, AFullDiskIsTheDayFilesCodeNotSuccess) {
    sim::ArchivedMeter meter;
    meter.number = "7", meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    for (int day = 28; day >= 1; --day) meter.days.push_back(PlainDay({day, 2, 24, 3}, float(day), 1440).record);
    Packets packets = sim::MeterPackets(meter);
    ReadingResult result;
    {
        FileSizeLimit limit(1000);
        result = Download(packets);
    }
    ASSERT_TRUE(result.ended);
    ASSERT_GE(result.codes.size(), 3u);
    EXPECT_EQ(result.codes[result.codes.size() - 2], kStatusDayFileFailed);
    EXPECT_EQ(std::count(result.codes.begin(), result.codes.end(), kStatusDone), 0);
    EXPECT_LE(std::filesystem::file_size(folder.Path() / "7_Days.ARH"), 1000u);
}

}  // namespace
