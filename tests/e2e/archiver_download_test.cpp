// Archiver downloads against the simulated archiver over a pseudo-terminal: the dump of meters
// of mixed series (one without records, one met twice, totals packets, records in two parts,
// an orphaned first part, a 256-byte packet) written to each meter's files, compared byte for
// byte with files built here from the values put into the archiver; an empty archiver, a line
// cut mid-stream and a stop in the middle followed by a later download.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/expected_text.h"
#include "e2e/reading.h"
#include "platform/decimal_separator.h"
#include "reader/archiver_line.h"
#include "reader/in_job.h"
#include "storage/global_settings.h"
#include "sim/archiver_stream.h"
#include "sim/meter_catalog.h"
#include "sim/record_bytes.h"
#include "support/recording_ui_bridge.h"

using namespace std::chrono_literals;

namespace {

using Packets = std::vector<std::vector<uint8_t>>;

std::string Header(const std::string& number, const std::string& configLine, const char* tag, const std::string& columns) {
    return number + "\n" + configLine + tag + "\n" + columns + "\n";
}

const std::string kJDayColumns = "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ";
const std::string kJTotalColumns = "DATE HOUR Q1 M1 M2 TNORM ";

// A J day record and its line in the day file.
struct JDay {
    std::vector<uint8_t> bytes;
    std::string line;
};

JDay MakeJDay(sim::DayStamp stamp, float q1, uint16_t tnorm) {
    sim::BaseDayRecord record;
    record.stamp = stamp;
    record.minutes = {tnorm, 0, 60, 3};
    record.floats = {q1, 3.25f, 3, 65.5f, 41, 6.5f, 6.25f};
    LineText line(stamp);
    for (float value : record.floats) line.Add(General(value));
    line.Add(Hours(tnorm)).Add(Hours(0)).Add(Hours(60)).Raw(Hours(3));
    return {sim::EncodeDayRecord(record), line.End()};
}

// A J hour record (TNORM, the error code, TMIN, TMAX, TDELTAT a byte each, seven floats) and its line in the hour file.
JDay MakeJHour(sim::DayStamp stamp, float q1, uint8_t errorCode) {
    const std::vector<uint8_t> minutes = {60, 6, 12, 18};
    const std::vector<float> floats = {q1, 1.5f, 1.25f, 70.5f, 40.25f, 6, 5.5f};
    sim::RecordBytes bytes;
    bytes.Bcd(stamp.day).Bcd(stamp.month).Bcd(stamp.hour).Bcd(stamp.year);
    bytes.Byte(minutes[0]).Byte(errorCode).Byte(minutes[1]).Byte(minutes[2]).Byte(minutes[3]);
    for (float value : floats) bytes.DeviceFloat(value);
    LineText line(stamp);
    for (float value : floats) line.Add(General(value));
    for (uint8_t value : minutes) line.Add(Hours(value));
    return {bytes.Bytes(), line.Raw(std::to_string(errorCode)).End()};
}

// A totals packet of a J meter and its line in the totals file.
struct JTotals {
    sim::TotalsReading reading;
    std::string line;
};

JTotals MakeJTotals(sim::DayStamp stamp, uint32_t heat) {
    sim::TotalsPart totals{{0.5f, 0.25f, 0.75f, 0, 0.125f, 0}, {1000, 2000, 3000, 0, heat, 0}, 0, {1500, 77}};
    sim::TotalsReading reading{stamp.hour, stamp.day, stamp.month, stamp.year, sim::EncodeTotalsPart(totals)};
    const std::string line =
        LineText(stamp).Add(Fixed(heat + 0.125, 3)).Add(Fixed(1000.5, 3)).Add(Fixed(2000.25, 3)).Add(Fixed(1500, 3)).End();
    return {reading, line};
}

// The archiver's content and the files a download of it must leave, by file name.
struct Scenario {
    Packets packets;
    std::map<std::string, std::string> files;
    std::vector<int> codes;  // of the download, between 1 and 21
    size_t meters = 0;
};

void AddCodes(Scenario& scenario, std::initializer_list<int> codes) { scenario.codes.insert(scenario.codes.end(), codes); }

// Six device packets: J (a 256-byte packet, a totals packet), JW (totals in its records, a
// totals packet to skip), U (two-part records), volume (no series tag), a J meter without
// records, and the first J meter again (an orphaned first part, a stray packet between its day
// records, another totals packet): its files go on where the first visit left them.
Scenario MixedArchiver() {
    Scenario s;
    // J, number 1001.
    const JDay j1 = MakeJDay({15, 6, 24, 9}, 12.5f, 1440), j2 = MakeJDay({14, 6, 24, 9}, 11.5f, 1439);
    const JTotals jt1 = MakeJTotals({15, 6, 24, 10}, 400);
    sim::ArchivedMeter j;
    j.number = "1001", j.identValue = sim::IdentityOf(sim::Series::J).value1;
    std::vector<uint8_t> padded = j2.bytes;
    padded.resize(sim::kDumpPacketMax - 1, 0xA5);  // a 256-byte packet: length byte 0
    j.days = {j1.bytes, padded};
    const JDay h1 = MakeJHour({15, 6, 24, 23}, 0.5f, 0), h2 = MakeJHour({15, 6, 24, 22}, 0.75f, 4);
    j.hours = {h1.bytes, h2.bytes};
    j.totals = {jt1.reading};
    // JW, number 1002: its records carry the totals; a totals packet of its own is not written.
    sim::ArchivedMeter jw;
    jw.number = "1002", jw.identValue = sim::IdentityOf(sim::Series::JW).value1, jw.word2 = 0u;
    sim::BaseDayRecord jwRecord;
    jwRecord.stamp = {3, 2, 25, 1};
    jwRecord.minutes = {1400, 30, 90, 6, 1380};
    jwRecord.floats = {7.5f, 2.5f, 2.25f, 1.125f, 70.5f, 40.25f, 6, 5.5f};
    jwRecord.withTotals = true;
    jwRecord.gapBeforeTotals = 8;
    jwRecord.totals = {{0.5f, 0.25f, 0.125f, 0.75f, 0.375f, 0.0625f, 0}, {1000, 2000, 3000, 4000, 505, 600, 700}, 0, {20005, 19000, 0}};
    jw.days = {sim::EncodeDayRecord(jwRecord)};
    jw.totals = {MakeJTotals({3, 2, 25, 2}, 999).reading};
    // U, number 1003: three systems, each record as a first part and its continuation.
    const sim::Identity uIdentity = sim::IdentityOf(sim::Series::U);
    sim::ArchivedMeter u;
    u.number = "1003", u.identValue = uIdentity.value1, u.word2 = uIdentity.word2;
    u.twoPartDays = true;
    sim::ThreeSystemDayRecord uRecord;
    uRecord.stamp = {5, 3, 26, 7};
    for (int i = 0; i < 3; ++i) uRecord.tnorm[i] = uint16_t(1440 - 60 * i), uRecord.errorCodes[i] = uint8_t(i * 3);
    for (int i = 0; i < 9; ++i) uRecord.minutes[i] = uint16_t(6 * i);
    for (int i = 0; i < 22; ++i) uRecord.floats.push_back(float(i) + 0.25f);
    for (int i = 0; i < 9; ++i) {
        uRecord.totals.fractions.push_back(i < 6 ? 0.5f : 0.25f);
        uRecord.totals.integers.push_back(uint32_t(1000 * (i + 1)));
    }
    uRecord.totals.counters = {30000, 29000, 28000};
    u.days = {sim::EncodeDayRecord(uRecord)};
    // Volume, number 1004.
    const sim::Identity volumeIdentity = sim::IdentityOf(sim::Series::Volume);
    sim::ArchivedMeter volume;
    volume.number = "1004", volume.identValue = volumeIdentity.value1, volume.word2 = volumeIdentity.word2;
    sim::VolumeDayRecord volumeRecord;
    volumeRecord.stamp = {28, 2, 24, 23};
    volumeRecord.tnorm = 1425;
    volumeRecord.errorCode = 17;
    volumeRecord.volumes[0] = 101.5f, volumeRecord.volumes[1] = 0.25f, volumeRecord.volumes[2] = 0, volumeRecord.volumes[3] = 7;
    volumeRecord.totals = {{0.5f, 0.25f, 0.125f, 0}, {123456, 2, 30, 400}, 3, {987654}};
    volume.days = {sim::EncodeDayRecord(volumeRecord)};
    // Its month records (in two parts) have no layout outside the F7 platform: the month files
    // get their header and no lines.
    volume.months = {sim::RecordBytes().Bcd(1).Bcd(2).Bcd(0).Bcd(24).Gap(40).Bytes()};
    volume.twoPartMonths = true;
    // A J meter with nothing recorded.
    sim::ArchivedMeter empty;
    empty.number = "1005", empty.identValue = sim::IdentityOf(sim::Series::J).value1;
    // 1001 again.
    const JDay j3 = MakeJDay({13, 6, 24, 9}, 10.5f, 1438), j4 = MakeJDay({12, 6, 24, 9}, 9.5f, 1437);
    const JTotals jt2 = MakeJTotals({12, 6, 24, 10}, 390);
    sim::ArchivedMeter jAgain;
    jAgain.number = "1001", jAgain.identValue = j.identValue;
    Packets again = sim::MeterPackets(jAgain);
    again.pop_back();  // its end-of-device packet, put back below
    const JDay h3 = MakeJHour({13, 6, 24, 23}, 0.25f, 1);
    again.push_back(sim::Packet(sim::DumpPacket::HourRecord, h3.bytes));
    const std::vector<uint8_t> orphan = sim::TwoPartRecordPackets(MakeJDay({1, 1, 24, 0}, 1, 1).bytes, sim::DumpPacket::DayFirstPart)[0];
    again.push_back(orphan);
    again.push_back(sim::Packet(sim::DumpPacket::DayRecord, j3.bytes));
    again.push_back(sim::Packet(sim::DumpPacket(12), {1, 2, 3}));
    again.push_back(sim::Packet(sim::DumpPacket::DayRecord, j4.bytes));
    again.push_back(sim::TotalsPacket(jt2.reading));
    again.push_back(sim::Packet(sim::DumpPacket::EndOfDevice, {}));

    s.packets = sim::DumpPackets({j, jw, u, volume, empty});
    s.packets.insert(s.packets.end(), again.begin(), again.end());
    s.meters = 6;

    const std::string jConfig = "CFG SER:J\n";
    s.files["1001_Days.ARH"] = Header("1001", jConfig, "AD", kJDayColumns) + j1.line + j2.line + j3.line + j4.line;
    s.files["1001_Total.ARH"] = Header("1001", jConfig, "AT", kJTotalColumns) + jt1.line + jt2.line;
    s.files["1001_Hours.ARH"] =
        Header("1001", jConfig, "AH", "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ERRORCODE ") + h1.line + h2.line + h3.line;

    const auto& f = jwRecord.floats;
    LineText jwLine(jwRecord.stamp);
    for (size_t i : {0, 1, 2, 4, 5, 6, 7}) jwLine.Add(General(f[i]));
    jwLine.Add(Hours(1400)).Add(Hours(30)).Add(Hours(90)).Raw(Hours(6)).Raw(" ").Add(General(f[3])).Add(Hours(1380));
    const std::string jwConfig = "CFG SER:JW\n";
    s.files["1002_Days.ARH"] = Header("1002", jwConfig, "AD", "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT M3 TNORM2 ") + jwLine.End();
    s.files["1002_Total.ARH"] = Header("1002", jwConfig, "AT", "DATE HOUR Q1 M1 M2 TNORM M3 M4 TNORM2 ") +
                                LineText(jwRecord.stamp)
                                    .Add(Fixed(505.375, 3))
                                    .Add(Fixed(1000.5, 3))
                                    .Add(Fixed(2000.25, 3))
                                    .Add(Fixed(20005, 3))
                                    .Add(Fixed(3000.125, 3))
                                    .Add(Fixed(4000.75, 3))
                                    .Add(Fixed(19000, 3))
                                    .End();

    LineText uLine(uRecord.stamp);
    for (float value : uRecord.floats) uLine.Add(General(value));
    for (uint16_t minutes : uRecord.tnorm) uLine.Add(Hours(minutes));
    for (uint16_t minutes : uRecord.minutes) uLine.Add(Hours(minutes));
    for (uint8_t code : uRecord.errorCodes) uLine.Add(std::to_string(code));
    const std::string uConfig = "CFG SER:U\n";
    s.files["1003_Days.ARH"] = Header("1003", uConfig, "AD",
                                      "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6 TNORM TNORM2 "
                                      "TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE ERRORCODE2 "
                                      "ERRORCODE3") +
                               uLine.End();
    LineText uTotals(uRecord.stamp);
    for (int q = 6; q < 9; ++q) uTotals.Add(Fixed(1000 * (q + 1) + 0.25, 3));
    for (int m = 0; m < 6; ++m) uTotals.Add(Fixed(1000 * (m + 1) + 0.5, 3));
    for (uint32_t counter : uRecord.totals.counters) uTotals.Add(Fixed(counter, 3));
    s.files["1003_Total.ARH"] = Header("1003", uConfig, "AT", "DATE HOUR Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 TNORM TNORM2 TNORM3 ") + uTotals.End();

    LineText volumeLine(volumeRecord.stamp);
    for (float value : volumeRecord.volumes) volumeLine.Add(General(value));
    volumeLine.Add(Hours(1425)).Add("17").Raw(" ");
    const std::string volumeConfig = "CFG \n";
    s.files["1004_Days.ARH"] = Header("1004", volumeConfig, "AD", "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE ") + volumeLine.End();
    s.files["1004_Total.ARH"] = Header("1004", volumeConfig, "AT", "DATE HOUR M1 M2 M3 M4 TNORM ") +
                                LineText(volumeRecord.stamp)
                                    .Add(Fixed(123456.5, 3))
                                    .Add(Fixed(2.25, 3))
                                    .Add(Fixed(30.125, 3))
                                    .Add(Fixed(400, 3))
                                    .Raw(Fixed(987654, 3))
                                    .End();

    s.files["1004_Months.ARH"] = Header("1004", volumeConfig, "AM", "");
    s.files["1004_TotalMonth.ARH"] = Header("1004", volumeConfig, "AT", "");

    AddCodes(s, {kStatusArchiver});
    AddCodes(s, {6, 8, 19, 19, 9, 18, 18});  // 1001
    AddCodes(s, {6, 9, 18});      // 1002
    AddCodes(s, {6, 9, 18});      // 1003
    AddCodes(s, {6, 9, 18, 23, 26});  // 1004
    AddCodes(s, {6});             // 1005
    AddCodes(s, {6, 8, 19, 9, 18, 18});  // 1001 again
    AddCodes(s, {kStatusDone});
    return s;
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

TEST_F(ArchiverDownload, EveryMeterOfTheDumpGetsItsFilesAndAMeterMetAgainContinuesThem) {
    const Scenario scenario = MixedArchiver();
    const ReadingResult result = Download(scenario.packets);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed(scenario.codes));
    EXPECT_EQ(devicesRead, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ExpectFiles(scenario.files);
}

TEST_F(ArchiverDownload, AnEmptyArchiverWritesNothing) {
    const ReadingResult result = Download({});
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed({kStatusArchiver, kStatusArchiverEmpty}));
    EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(ArchiverDownload, ALineCutMidStreamKeepsWhatArrivedAndReportsNoDevice) {
    const Scenario scenario = MixedArchiver();
    // Cut right after the first packet of the third meter (the device packet of 1003).
    size_t cutAt = 0;
    for (size_t i = 0, devices = 0; i < scenario.packets.size(); ++i) {
        if (scenario.packets[i][0] == uint8_t(sim::DumpPacket::Device) && ++devices == 3) {
            cutAt = i + 1;
            break;
        }
    }
    const ReadingResult result = Download(scenario.packets, sim::Fault::CutAfter(sim::BytesBeforePacket(scenario.packets, cutAt)));
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.codes, Framed({kStatusArchiver, 6, 8, 19, 19, 9, 18, 18, 6, 9, 18, 6, kStatusNoDevice}));
    // 1001 has only its first visit yet.
    std::map<std::string, std::string> files = scenario.files;
    const JDay j3 = MakeJDay({13, 6, 24, 9}, 10.5f, 1438), j4 = MakeJDay({12, 6, 24, 9}, 9.5f, 1437);
    const JTotals jt2 = MakeJTotals({12, 6, 24, 10}, 390);
    const JDay h3 = MakeJHour({13, 6, 24, 23}, 0.25f, 1);
    auto cutOff = [](std::string& text, const std::string& tail) { text.erase(text.find(tail)); };
    cutOff(files["1001_Days.ARH"], j3.line + j4.line);
    cutOff(files["1001_Total.ARH"], jt2.line);
    cutOff(files["1001_Hours.ARH"], h3.line);
    for (const char* later :
         {"1003_Days.ARH", "1003_Total.ARH", "1004_Days.ARH", "1004_Total.ARH", "1004_Months.ARH", "1004_TotalMonth.ARH"})
        files.erase(later);
    ExpectFiles(files);
}

TEST_F(ArchiverDownload, AStopEndsTheDownloadQuietlyAndALaterDownloadWritesTheFilesAfresh) {
    const Scenario scenario = MixedArchiver();
    int records = 0;
    const ReadingResult stopped = Download(scenario.packets, sim::Fault::None(), [&](LorvenixiveDataClass& job, int code) {
        if (code == kStatusDayRecord && ++records == 3) job.Terminate();
    });
    ASSERT_TRUE(stopped.ended);
    EXPECT_EQ(stopped.codes, Framed({kStatusArchiver, 6, 8, 19, 19, 9, 18, 18, 6, 9, 18}));
    EXPECT_EQ(FilesInFolder(),
              (std::set<std::string>{"1001_Hours.ARH", "1001_Days.ARH", "1001_Total.ARH", "1002_Days.ARH", "1002_Total.ARH"}));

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
    const std::vector<uint8_t> record = MakeJDay({1, 2, 24, 3}, 1, 1440).bytes;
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
    meter.days = {MakeJDay({1, 2, 24, 3}, 1, 1440).bytes};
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

// Files may grow to no more than this here: the day file of a long run of records fills it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limited = before_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit before_{};
};

TEST_F(ArchiverDownload, AFullDiskIsTheDayFilesCodeNotSuccess) {
    sim::ArchivedMeter meter;
    meter.number = "7", meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    for (int day = 28; day >= 1; --day) meter.days.push_back(MakeJDay({day, 2, 24, 3}, float(day), 1440).bytes);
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
