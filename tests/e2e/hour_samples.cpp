/*
 * Builds one hour record for each layout, together with the column line and data line the program
 * should write for it. Each builder fills a simulator record from the stamp and the shift r, and
 * encodes it with sim::EncodeHourRecord. It then works out the expected line from those same
 * values through LineText, Hours and General. Base-layout series differ only by their entry in the
 * shape table, which BaseHour reads to place head bytes, floats and the extra group.
 */
#include "e2e/hour_samples.h"

#include <algorithm>
#include <map>

#include "e2e/expected_text.h"
#include "e2e/sample_records.h"

namespace {

// L, F and F5 share this head: four minute bytes, then MODES, which is written as a number rather
// than as hours.
const std::vector<HeadByte> kLfHead = {{"TNORM2", 55}, {"TSUHOST", 15}, {"TAVARIA", 20}, {"TNKP", 25}, {"MODES", 0x81, true}};
const std::vector<std::string> kLfExtra = {"M3", "TNORM2", "TSUHOST", "TAVARIA", "TNKP", "MODES"};
// F and F5 write T3 after M3, which L does not.
const std::vector<std::string> kFExtra = {"M3", "T3", "TNORM2", "TSUHOST", "TAVARIA", "TNKP", "MODES"};

}  // namespace

const std::vector<BaseHourShape>& BaseHourShapes() {
    static const std::vector<BaseHourShape> shapes = {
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
    return shapes;
}

// The series must be one of the seven in BaseHourShapes, because there is no fallback when find_if
// finds none.
const BaseHourShape& BaseHourShapeOf(sim::Series series) {
    const auto& shapes = BaseHourShapes();
    return *std::find_if(shapes.begin(), shapes.end(), [&](const BaseHourShape& shape) { return shape.series == series; });
}

HourSample BaseHour(const BaseHourShape& shape, const sim::DayStamp& stamp, int r) {
    // The seven base float columns always come first, and each column, extras included, is
    // followed by a blank, so the column line ends in a blank.
    std::string columns = "DATE HOUR Q1 M1 M2 T1 T2 P1 P2 TNORM TMIN TMAX TDELTAT ERRORCODE ";
    for (const std::string& name : shape.extraGroup) columns += name + " ";
    sim::BaseHourRecord record;
    record.stamp = stamp;
    // With r = 2: tnorm 58, errorCode 253, tmin 2, tmax 253.
    record.tnorm = uint8_t(60 - r), record.errorCode = uint8_t(0xFF - r);
    record.tmin = uint8_t(r), record.tmax = uint8_t(255 - r), record.tdeltat = 3;
    std::map<std::string, std::string> text;  // each value's text by its column
    for (const HeadByte& head : shape.head) {
        // The sum wraps at 256. For example, MODES 0x81 with r = 1 gives 130, written as "130".
        const uint8_t value = uint8_t(head.value + r);
        record.headExtra.push_back(value);
        text[head.name] = head.code ? std::to_string(value) : Hours(value);
    }
    for (size_t i = 0; i < shape.floats.size(); ++i) {
        // Float i is 1.5i + 0.25 + 10r. For example, r = 1 and i = 2 give 13.25.
        const float value = float(i) * 1.5f + 0.25f + float(10 * r);
        record.floats.push_back(value);
        text[shape.floats[i]] = General(value);
    }
    LineText line(record.stamp);
    // The base floats go out in this fixed order, wherever they sit in shape.floats. text.at
    // throws if a shape lacks one of them.
    for (const char* name : {"Q1", "M1", "M2", "T1", "T2", "P1", "P2"}) line.Add(text.at(name));
    line.Add(Hours(record.tnorm)).Add(Hours(record.tmin)).Add(Hours(record.tmax)).Add(Hours(record.tdeltat));
    // With no extra group, the error code goes through Raw and ends the line. Otherwise it is
    // added, followed by the group's texts in extraGroup order.
    if (shape.extraGroup.empty()) {
        line.Raw(std::to_string(record.errorCode));
    } else {
        line.Add(std::to_string(record.errorCode));
        for (const std::string& name : shape.extraGroup) line.Add(text.at(name));
    }
    return {sim::EncodeHourRecord(record), columns, line.End()};
}

HourSample ThreeSystemHour(sim::Series series, const sim::DayStamp& stamp, int r) {
    const std::string floatColumns = ThreeSystemFloatColumns(series);
    // The count is one more than the number of blanks in the column list, which assumes single
    // blanks: "Q1 M1" gives 2.
    const int floatCount = int(std::count(floatColumns.begin(), floatColumns.end(), ' ')) + 1;
    sim::ThreeSystemHourRecord record;
    record.stamp = stamp;
    // System i gets tnorm 60 − 10i − r, so r = 1 gives 59, 49, 39.
    for (int i = 0; i < 3; ++i) record.tnorm[i] = uint8_t(60 - 10 * i - r), record.errorCodes[i] = uint8_t(3 * i + r);
    for (int i = 0; i < 9; ++i) record.minutes[i] = uint8_t(6 * i + r);
    for (int i = 0; i < floatCount; ++i) record.floats.push_back(float(i) + 0.25f + float(100 * r));
    LineText line(record.stamp);
    for (float value : record.floats) line.Add(General(value));
    for (uint8_t minutes : record.tnorm) line.Add(Hours(minutes));
    for (uint8_t minutes : record.minutes) line.Add(Hours(minutes));
    for (uint8_t code : record.errorCodes) line.Add(std::to_string(code));
    // The floats lead; each time column then names its three systems in a row.
    return {sim::EncodeHourRecord(record),
            "DATE HOUR " + floatColumns +
                " TNORM TNORM2 TNORM3 TMIN TMIN2 TMIN3 TMAX TMAX2 TMAX3 TDELTAT TDELTAT2 TDELTAT3 ERRORCODE "
                "ERRORCODE2 ERRORCODE3",
            line.End()};
}

HourSample VolumeHour(const sim::DayStamp& stamp, int r) {
    sim::VolumeHourRecord record;
    record.stamp = stamp;
    record.tnorm = uint8_t(60 - r), record.errorCode = uint8_t(17 + r);
    // Only the first volume depends on r. The zero and whole-number volumes exercise General's
    // shortest forms.
    record.volumes[0] = 101.5f + float(r), record.volumes[1] = 0.25f, record.volumes[2] = 0, record.volumes[3] = 7;
    LineText line(record.stamp);
    for (float volume : record.volumes) line.Add(General(volume));
    // Raw(" ") keeps the blank that follows ERRORCODE in this layout's column line.
    line.Add(Hours(record.tnorm)).Add(std::to_string(record.errorCode)).Raw(" ");
    return {sim::EncodeHourRecord(record), "DATE HOUR V1 V2 V3 V4 TNORM ERRORCODE ", line.End()};
}

sim::RegisterHourRecord RegisterRecordAt(const sim::DayStamp& hour, int minute) {
    sim::RegisterHourRecord record;
    record.stamp = hour;
    record.minute = minute;
    // Value k is 10.5k + 0.25·minute, so minute 4 gives 1, 11.5, 22 and so on. Each minute
    // therefore has its own values.
    for (int k = 0; k < 10; ++k) record.values[k] = float(k) * 10.5f + float(minute) * 0.25f;
    return record;
}

std::string RegisterLine(const sim::RegisterHourRecord& record) {
    // The minute goes into the stamp, matching the DATE TIME columns.
    LineText line(record.stamp, record.minute);
    for (float value : record.values) line.Add(General(value));
    return line.End();
}

const std::string kRegisterColumns = "DATE TIME T1 T2 T3 T4 T5 T6 P1 P2 P3 P4";

HourSample RegisterHour(const sim::DayStamp& hour, int minute) {
    const sim::RegisterHourRecord record = RegisterRecordAt(hour, minute);
    return {sim::EncodeHourRecord(record), kRegisterColumns, RegisterLine(record)};
}

HourSample CircuitsHour(int circuitCount, const sim::DayStamp& stamp, int r) {
    sim::CircuitsHourRecord record;
    record.stamp = stamp;
    record.twork = uint8_t(60 - r);
    record.thv = int16_t(-150 + r);
    for (int i = 0; i < circuitCount; ++i) {
        sim::CircuitHourValues circuit;
        // The cast assigns only the CircuitValues part, seeded with i + r. Circuit 1 of r = 2 thus
        // repeats circuit 0 of r = 3.
        static_cast<sim::CircuitValues&>(circuit) = SampleCircuitValues(i + r);
        // The minute bytes mix r, the circuit index, the byte maximum 255 and zero.
        const uint8_t minutes[6] = {uint8_t(60 - r), uint8_t(i), 255, 3, uint8_t(r), 0};
        std::copy(std::begin(minutes), std::end(minutes), circuit.minutes);
        record.circuits.push_back(circuit);
    }
    return {sim::EncodeHourRecord(record), "DATE HOUR TWORK THV " + CircuitColumns(circuitCount), CircuitsHourLine(record)};
}
