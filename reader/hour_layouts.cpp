#include "reader/hour_layouts.h"

#include <span>
#include <vector>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/day_layouts.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;

// A column at a fixed offset of the record.
struct FixedColumn {
    const char* name;
    Coding coding;
    int offset;
};

void AddFixed(RecordColumns& columns, std::span<const FixedColumn> table, int base = 0) {
    for (const FixedColumn& c : table) columns.Add(c.name, Field{c.coding, base + c.offset});
}

// ---- register layout: five-byte stamp with minutes, ten device floats ----

constexpr FixedColumn kRegisterColumns[] = {
    {"T1", Coding::DeviceFloat, 5},  {"T2", Coding::DeviceFloat, 9},  {"T3", Coding::DeviceFloat, 13},
    {"T4", Coding::DeviceFloat, 17}, {"T5", Coding::DeviceFloat, 21}, {"T6", Coding::DeviceFloat, 25},
    {"P1", Coding::DeviceFloat, 29}, {"P2", Coding::DeviceFloat, 33}, {"P3", Coding::DeviceFloat, 37},
    {"P4", Coding::DeviceFloat, 41},
};

RecordColumns RegisterColumns() {
    RecordColumns columns(kTimeDateColumns);
    AddFixed(columns, kRegisterColumns);
    columns.EndColumnLineWithoutBlank();
    return columns;
}

// ---- circuits layout (Series7): one block of 48 bytes per circuit, little-endian values ----

constexpr int kCircuitsHead = 7;
constexpr int kCircuitBlock = 48;

constexpr FixedColumn kCircuitsHeadColumns[] = {
    {"TWORK", Coding::Minutes8, 4},
    {"THV", Coding::Hundredths16LeSigned, 5},
};

constexpr CircuitColumn kCircuitColumns[] = {
    {"TNORM", -1, Coding::Minutes8, 0},
    {"TMIN", -1, Coding::Minutes8, 1},
    {"TMAX", -1, Coding::Minutes8, 2},
    {"TDELTAT", -1, Coding::Minutes8, 3},
    {"TSUHOST", -1, Coding::Minutes8, 4},
    {"TAVARIA", -1, Coding::Minutes8, 5},
    {"ERRORCODE", -1, Coding::Byte, 6},
    {"MODES", -1, Coding::Byte, 7},
    {"V", 0, Coding::SingleLe, 8},
    {"V", 1, Coding::SingleLe, 12},
    {"V", 2, Coding::SingleLe, 16},
    {"M", 0, Coding::SingleLe, 20},
    {"M", 1, Coding::SingleLe, 24},
    {"M", 2, Coding::SingleLe, 28},
    {"T", 0, Coding::Hundredths16LeSigned, 32},
    {"T", 1, Coding::Hundredths16LeSigned, 34},
    {"T", 2, Coding::Hundredths16LeSigned, 36},
    {"P", 0, Coding::Hundredths16Le, 38},
    {"P", 1, Coding::Hundredths16Le, 40},
    {"P", 2, Coding::Hundredths16Le, 42},
    {"Q", -1, Coding::SingleLe, 44},
};

// Every circuit the record holds gets its group of names, also beyond the third and none when
// there is no circuit, so that the column line always names the values of the lines.
RecordColumns CircuitsColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddFixed(columns, kCircuitsHeadColumns);
    AddCircuitColumns(columns, kCircuitColumns, job.Circuits7, kCircuitsHead, kCircuitBlock);
    return columns;
}

// ---- three-system layouts: a head of minutes and codes, then device floats from 19, named as
// in the day records ----

constexpr int kThreeSystemFloats = 19;

// The head values, in the order the line writes them after the floats.
constexpr FixedColumn kThreeSystemHeadColumns[] = {
    {"TNORM", Coding::Minutes8, 4},     {"TNORM2", Coding::Minutes8, 5},
    {"TNORM3", Coding::Minutes8, 6},    {"TMIN", Coding::Minutes8, 10},
    {"TMIN2", Coding::Minutes8, 11},    {"TMIN3", Coding::Minutes8, 12},
    {"TMAX", Coding::Minutes8, 13},     {"TMAX2", Coding::Minutes8, 14},
    {"TMAX3", Coding::Minutes8, 15},    {"TDELTAT", Coding::Minutes8, 16},
    {"TDELTAT2", Coding::Minutes8, 17}, {"TDELTAT3", Coding::Minutes8, 18},
    {"ERRORCODE", Coding::Byte, 7},     {"ERRORCODE2", Coding::Byte, 8},
    {"ERRORCODE3", Coding::Byte, 9},
};

RecordColumns ThreeSystemColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    int offset = kThreeSystemFloats;
    for (const std::string& name : ThreeSystemFloatNames(job)) {
        columns.Add(name, Field{Coding::DeviceFloat, offset});
        offset += 4;
    }
    AddFixed(columns, kThreeSystemHeadColumns);
    columns.EndColumnLineWithoutBlank();
    return columns;
}

// ---- volume and base layouts ----

// The devices whose base-layout lines carry the extra group after ERRORCODE; the volume
// layout's lines end with one more blank for them.
bool WritesExtraGroup(const Job& job) {
    return job.W1Bit15 || job.W1Bit14 || job.W1Bit6 || job.HasIdentWord2;
}

constexpr FixedColumn kVolumeColumns[] = {
    {"V1", Coding::DeviceFloat, 7},  {"V2", Coding::DeviceFloat, 11}, {"V3", Coding::DeviceFloat, 15},
    {"V4", Coding::DeviceFloat, 19}, {"TNORM", Coding::Minutes8, 4},  {"ERRORCODE", Coding::Byte, 5},
};

RecordColumns VolumeColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddFixed(columns, kVolumeColumns);
    // The blank that would lead the extra group, which this layout leaves empty.
    static const std::string kExtraGroupBlank(1, ' ');
    if (WritesExtraGroup(job)) columns.EndRecordLinesWith(kExtraGroupBlank);
    return columns;
}

struct NamedField {
    std::string name;
    Field field;
};
using NamedFields = std::vector<NamedField>;

void Append(NamedFields& to, const NamedFields& from) { to.insert(to.end(), from.begin(), from.end()); }

// The device floats of a base-layout record, read one after the other in record order.
class FloatArea {
public:
    explicit FloatArea(int start) : next_(start) {}
    NamedField Next(std::string name) {
        NamedField taken{std::move(name), Field{Coding::DeviceFloat, next_}};
        next_ += 4;
        return taken;
    }

private:
    int next_;
};

bool HasTnorm2Byte(const Job& job) { return job.W1Bit14 || job.HasIdentWord2; }
bool HasLfHead(const Job& job) { return job.SeriesL || job.SeriesF; }

// The base layout follows the record: which floats are present, and where the extra group
// writes them, is the order in which the meter lays them out. The column line is built from
// the same list, so it names exactly what the lines hold.
RecordColumns BaseColumns(const Job& job) {
    FloatArea floats(BaseHourFloatStart(job));
    NamedFields extra;
    const NamedField q1 = floats.Next("Q1");

    NamedFields qKeptAside;
    if (job.W2Bit29) {
        qKeptAside = {floats.Next("Q2"), floats.Next("Q3")};
    } else if (job.W1Bit6) {
        qKeptAside = {floats.Next("Q2")};
    } else if (job.W1Bit15 || job.SeriesG5) {
        extra.push_back(floats.Next("Q2"));
    }

    const NamedField m1 = floats.Next("M1");
    const NamedField m2 = floats.Next("M2");
    if (job.W1Bit6) {
        extra.push_back(floats.Next("M3"));
        extra.push_back(floats.Next("M4"));
        Append(extra, qKeptAside);
    } else if (job.W1Bit14 || job.HasIdentWord2 || job.SeriesG5) {
        extra.push_back(floats.Next("M3"));
        if (job.W1Mode == 2 || job.TopByteIs34 || job.SeriesG5) extra.push_back(floats.Next("M4"));
        if (!job.HasIdentWord2 && (job.W1Bit13 || job.SeriesG)) extra.push_back(floats.Next("Q2"));
    }

    const NamedField t1 = floats.Next("T1");
    const NamedField t2 = floats.Next("T2");
    if (job.W1Bit15 || (job.W1Bit14 && (job.W1Bit13 || job.SeriesG)) || job.SeriesG5) {
        extra.push_back(floats.Next("T3"));
        extra.push_back(floats.Next("T4"));
    } else if (job.SeriesF) {
        extra.push_back(floats.Next("T3"));
    }

    const NamedField p1 = floats.Next("P1");
    const NamedField p2 = floats.Next("P2");

    if (HasTnorm2Byte(job)) extra.push_back({"TNORM2", {Coding::Minutes8, job.SeriesG5 ? 15 : 9}});
    if (HasLfHead(job)) {
        extra.push_back({"TSUHOST", {Coding::Minutes8, 10}});
        extra.push_back({"TAVARIA", {Coding::Minutes8, 11}});
        extra.push_back({"TNKP", {Coding::Minutes8, 12}});
        extra.push_back({"MODES", {Coding::Byte, 13}});
        if (job.SeriesG5) {
            extra.push_back({"TNORM3", {Coding::Minutes8, 9}});
            extra.push_back({"ERRORCODE2", {Coding::Byte, 14}});
            extra.push_back({"TAVARIA2", {Coding::Minutes8, 16}});
            extra.push_back({"TDELTAT2", {Coding::Minutes8, 17}});
        }
    }
    if (job.W2Bit29) Append(extra, qKeptAside);

    RecordColumns columns(kHourDateColumns);
    for (const NamedField& f : {q1, m1, m2, t1, t2, p1, p2}) columns.Add(f.name, f.field);
    columns.Add("TNORM", {Coding::Minutes8, 4});
    columns.Add("TMIN", {Coding::Minutes8, 6});
    columns.Add("TMAX", {Coding::Minutes8, 7});
    columns.Add("TDELTAT", {Coding::Minutes8, 8});
    if (!WritesExtraGroup(job)) {
        columns.Add("ERRORCODE", {Coding::Byte, 5}, BlankWhenLast::No);
        return columns;
    }
    columns.Add("ERRORCODE", {Coding::Byte, 5});
    for (const NamedField& f : extra) columns.Add(f.name, f.field);
    return columns;
}

}  // namespace

HourLayout HourLayoutOf(const Job& job) {
    if (job.RegMode) return HourLayout::Register;
    if (job.Series7) return HourLayout::Circuits;
    if (job.ThreeSystemLayout) return HourLayout::ThreeSystem;
    if (job.VolumeOnlyLayout) return HourLayout::Volume;
    return HourLayout::Base;
}

RecordColumns HourLineColumns(const Job& job) {
    switch (HourLayoutOf(job)) {
        case HourLayout::Register: return RegisterColumns();
        case HourLayout::Circuits: return CircuitsColumns(job);
        case HourLayout::ThreeSystem: return ThreeSystemColumns(job);
        case HourLayout::Volume: return VolumeColumns(job);
        case HourLayout::Base: break;
    }
    return BaseColumns(job);
}

std::string HourLineDateText(const Job& job, const std::uint8_t* record) {
    if (HourLayoutOf(job) == HourLayout::Register) return FormatRecordTime(std::span<const std::uint8_t, 5>(record, 5));
    return RecordDateText(std::span<const std::uint8_t, 4>(record, 4), job.Series7);
}

int BaseHourFloatStart(const Job& job) {
    int start = 9;
    if (HasTnorm2Byte(job)) start += 1;
    if (HasLfHead(job)) start += 4;
    if (job.SeriesG5) start += 4;
    return start;
}
