#include "reader/day_layouts.h"

#include <array>
#include <span>

#include "reader/archive_file_header.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;
using Condition = bool (*)(const Job&);
using Decl = ColumnDecl<Job>;

// ---- circuits layout (Series7): little-endian values, one block of 62 bytes per circuit ----

constexpr int kCircuitsHead = 8;
constexpr int kCircuitBlock = 62;

constexpr Decl kCircuitsHeadColumns[] = {
    {"TWORK", Coding::Minutes16Le, 4},
    {"THV", Coding::Hundredths16LeSigned, 6},
};

constexpr CircuitColumn kCircuitColumns[] = {
    {"TNORM", -1, Coding::Minutes16Le, 0},
    {"TMIN", -1, Coding::Minutes16Le, 2},
    {"TMAX", -1, Coding::Minutes16Le, 4},
    {"TDELTAT", -1, Coding::Minutes16Le, 6},
    {"TSUHOST", -1, Coding::Minutes16Le, 8},
    {"TAVARIA", -1, Coding::Minutes16Le, 10},
    {"ERRORCODE", -1, Coding::Byte, 12},
    {"MODES", -1, Coding::Byte, 13},
    {"V", 0, Coding::SingleLe, 14},
    {"V", 1, Coding::SingleLe, 18},
    {"V", 2, Coding::SingleLe, 22},
    {"M", 0, Coding::SingleLe, 26},
    {"M", 1, Coding::SingleLe, 30},
    {"M", 2, Coding::SingleLe, 34},
    {"T", 0, Coding::Hundredths16LeSigned, 38},
    {"T", 1, Coding::Hundredths16LeSigned, 40},
    {"T", 2, Coding::Hundredths16LeSigned, 42},
    {"P", 0, Coding::Hundredths16Le, 44},
    {"P", 1, Coding::Hundredths16Le, 46},
    {"P", 2, Coding::Hundredths16Le, 48},
    {"Q", -1, Coding::SingleLe, 50},
};

RecordColumns CircuitsColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddColumns<Job>(columns, kCircuitsHeadColumns, job);
    AddCircuitColumns(columns, kCircuitColumns, job.Circuits7, kCircuitsHead, kCircuitBlock);
    return columns;
}

// ---- three-system layout: device codings, n device floats after a head of 31 bytes ----

constexpr int kThreeSystemFloats = 31;

const std::vector<std::string> kThreeSystem19 = {
    "Q1", "Q2", "Q3", "M1", "M2", "M3", "M4", "M5", "M6", "T1",
    "T2", "T3", "T4", "T5", "T6", "P1", "P2", "P3", "P4"};
const std::vector<std::string> kThreeSystem22 = {
    "Q1", "Q2", "Q3", "M1", "M2", "M3", "M4", "M5", "M6", "T1", "T2",
    "T3", "T4", "T5", "T6", "T7", "P1", "P2", "P3", "P4", "P5", "P6"};
const std::vector<std::string> kThreeSystem40 = {
    "Q1",  "Q2",  "Q3",  "Q11", "Q21", "Q31", "Q12", "Q22", "Q32", "M1",
    "M2",  "M3",  "M4",  "M5",  "M6",  "M11", "M21", "M31", "M41", "M51",
    "M61", "M12", "M22", "M32", "M42", "M52", "M62", "T1",  "T2",  "T3",
    "T4",  "T5",  "T6",  "T7",  "P1",  "P2",  "P3",  "P4",  "P5",  "P6"};

// After the floats, in this order.
constexpr Decl kThreeSystemTail[] = {
    {"TNORM", Coding::Minutes16, 4},     {"TNORM2", Coding::Minutes16, 6},
    {"TNORM3", Coding::Minutes16, 8},    {"TMIN", Coding::Minutes16, 13},
    {"TMIN2", Coding::Minutes16, 15},    {"TMIN3", Coding::Minutes16, 17},
    {"TMAX", Coding::Minutes16, 19},     {"TMAX2", Coding::Minutes16, 21},
    {"TMAX3", Coding::Minutes16, 23},    {"TDELTAT", Coding::Minutes16, 25},
    {"TDELTAT2", Coding::Minutes16, 27}, {"TDELTAT3", Coding::Minutes16, 29},
    {"ERRORCODE", Coding::Byte, 10},     {"ERRORCODE2", Coding::Byte, 11},
    {"ERRORCODE3", Coding::Byte, 12},
};

RecordColumns ThreeSystemColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    int offset = kThreeSystemFloats;
    for (const std::string& name : ThreeSystemFloatNames(job)) {
        columns.Add(name, {Coding::DeviceFloat, offset});
        offset += 4;
    }
    AddColumns<Job>(columns, kThreeSystemTail, job);
    columns.EndColumnLineWithoutBlank();
    return columns;
}

// ---- volume and base layouts ----

// The day line of the base layout writes its tail only under these flags; the volume layout
// then ends its line with one more blank, the trace of an empty tail.
bool TailWritten(const Job& j) { return j.W1Bit14 || j.HasIdentWord2 || j.W1Bit15 || j.W1Bit6; }

constexpr Decl kVolumeColumns[] = {
    {"V1", Coding::DeviceFloat, 9},  {"V2", Coding::DeviceFloat, 13},
    {"V3", Coding::DeviceFloat, 17}, {"V4", Coding::DeviceFloat, 21},
    {"TNORM", Coding::Minutes16, 4}, {"ERRORCODE", Coding::Byte, 6},
};

RecordColumns VolumeColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddColumns<Job>(columns, kVolumeColumns, job);
    if (TailWritten(job)) columns.EndRecordLinesWith(" ");
    return columns;
}

// The float area of a base-layout record: a row of device floats, each present or absent by
// flag, in this order. Q2 and Q3 of group Q follow Q1; the second Q2 is group M's.
enum class Float { Q1, Q2, Q3, M1, M2, M3, M4, Q2OfGroupM, T1, T2, T3, T4, P1, P2, Count };

bool HasTNorm2(const Job& j) { return j.W1Bit14 || j.HasIdentWord2; }
bool HasHeadOfLF(const Job& j) { return j.SeriesL || j.SeriesF; }
bool HasHeadOfG5(const Job& j) { return HasHeadOfLF(j) && j.SeriesG5; }
bool TNorm2AtTwelve(const Job& j) { return HasTNorm2(j) && !j.SeriesG5; }
bool IsG5(const Job& j) { return j.SeriesG5; }
bool HasM3Row(const Job& j) { return !j.W1Bit6 && HasTNorm2(j); }
bool HasT3T4(const Job& j) {
    return j.W1Bit15 || j.SeriesG5 || (j.W1Bit14 && (j.W1Bit13 || j.SeriesG));
}

struct FloatEntry {
    Float slot;
    Condition present;  // null: always
};

constexpr FloatEntry kBaseFloatArea[] = {
    {Float::Q1, nullptr},
    {Float::Q2, [](const Job& j) { return j.W2Bit29 || j.W1Bit6 || j.W1Bit15 || j.SeriesG5; }},
    {Float::Q3, [](const Job& j) { return j.W2Bit29; }},
    {Float::M1, nullptr},
    {Float::M2, nullptr},
    {Float::M3, [](const Job& j) { return j.W1Bit6 || HasM3Row(j); }},
    {Float::M4,
     [](const Job& j) {
         return j.W1Bit6 || (HasM3Row(j) && (j.W1Mode == 2 || j.TopByteIs34 || j.SeriesG5));
     }},
    {Float::Q2OfGroupM,
     [](const Job& j) { return HasM3Row(j) && !j.HasIdentWord2 && (j.W1Bit13 || j.SeriesG); }},
    {Float::T1, nullptr},
    {Float::T2, nullptr},
    {Float::T3, [](const Job& j) { return HasT3T4(j) || j.SeriesF; }},
    {Float::T4, HasT3T4},
    {Float::P1, nullptr},
    {Float::P2, nullptr},
};

// The head's optional fields keep fixed offsets; the float area follows those present.
int BaseFloatAreaStart(const Job& j) {
    return 12 + (HasTNorm2(j) ? 2 : 0) + (HasHeadOfLF(j) ? 8 : 0) + (j.SeriesG5 ? 7 : 0);
}

// Offsets of the floats present in the device's records; -1 for those absent.
std::array<int, size_t(Float::Count)> BaseFloatOffsets(const Job& job) {
    std::array<int, size_t(Float::Count)> offsets;
    offsets.fill(-1);
    int offset = BaseFloatAreaStart(job);
    for (const FloatEntry& entry : kBaseFloatArea) {
        if (entry.present != nullptr && !entry.present(job)) continue;
        offsets[size_t(entry.slot)] = offset;
        offset += 4;
    }
    return offsets;
}

// A value of the base layout: a head field at its fixed offset, or an entry of the float
// area. A float the device's records do not hold is not written.
struct BaseColumn {
    const char* name;
    Coding coding;
    int offset;  // head fields
    Float slot;  // Float::Count for head fields
    Condition when = nullptr;
    BlankWhenLast blankWhenLast = BlankWhenLast::Yes;
};

constexpr BaseColumn HeadField(const char* name, Coding coding, int offset,
                               Condition when = nullptr,
                               BlankWhenLast blank = BlankWhenLast::Yes) {
    return {name, coding, offset, Float::Count, when, blank};
}
constexpr BaseColumn FloatField(const char* name, Float slot, Condition when = nullptr) {
    return {name, Coding::DeviceFloat, 0, slot, when};
}

// The main part: TDELTAT ends the line when no tail follows.
constexpr BaseColumn kBaseMain[] = {
    FloatField("Q1", Float::Q1),
    FloatField("M1", Float::M1),
    FloatField("M2", Float::M2),
    FloatField("T1", Float::T1),
    FloatField("T2", Float::T2),
    FloatField("P1", Float::P1),
    FloatField("P2", Float::P2),
    HeadField("TNORM", Coding::Minutes16, 4),
    HeadField("TMIN", Coding::Minutes16, 6),
    HeadField("TMAX", Coding::Minutes16, 8),
    HeadField("TDELTAT", Coding::Minutes16, 10, nullptr, BlankWhenLast::No),
};

// The tail, written after the main part when TailWritten.
constexpr BaseColumn kBaseTail[] = {
    // group Q's Q2 when it is the only group Q entry (W1Bit15 or SeriesG5)
    FloatField("Q2", Float::Q2, [](const Job& j) { return !j.W2Bit29 && !j.W1Bit6; }),
    FloatField("M3", Float::M3),
    FloatField("M4", Float::M4),
    FloatField("Q2", Float::Q2, [](const Job& j) { return j.W1Bit6; }),
    FloatField("Q3", Float::Q3, [](const Job& j) { return j.W1Bit6; }),
    FloatField("Q2", Float::Q2OfGroupM),
    FloatField("T3", Float::T3),
    FloatField("T4", Float::T4),
    HeadField("TNORM2", Coding::Minutes16, 12, TNorm2AtTwelve),
    HeadField("TNORM2", Coding::Minutes16, 23, IsG5),
    HeadField("TSUHOST", Coding::Minutes16, 14, HasHeadOfLF),
    HeadField("TAVARIA", Coding::Minutes16, 16, HasHeadOfLF),
    HeadField("TNKP", Coding::Minutes16, 18, HasHeadOfLF),
    HeadField("ERRORCODE", Coding::Byte, 20, HasHeadOfLF),
    HeadField("MODES", Coding::Byte, 21, HasHeadOfLF),
    HeadField("TNORM3", Coding::Minutes16, 12, HasHeadOfG5),
    HeadField("ERRORCODE2", Coding::Byte, 22, HasHeadOfG5),
    HeadField("TAVARIA2", Coding::Minutes16, 25, HasHeadOfG5),
    HeadField("TDELTAT2", Coding::Minutes16, 27, HasHeadOfG5),
    FloatField("Q2", Float::Q2, [](const Job& j) { return j.W2Bit29; }),
    FloatField("Q3", Float::Q3, [](const Job& j) { return j.W2Bit29; }),
};

void AddBaseColumns(RecordColumns& columns, std::span<const BaseColumn> table, const Job& job,
                    const std::array<int, size_t(Float::Count)>& floats) {
    for (const BaseColumn& c : table) {
        if (c.when != nullptr && !c.when(job)) continue;
        const int offset = c.slot == Float::Count ? c.offset : floats[size_t(c.slot)];
        if (offset < 0) continue;
        columns.Add(c.name, {c.coding, offset}, c.blankWhenLast);
    }
}

RecordColumns BaseColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    const auto floats = BaseFloatOffsets(job);
    AddBaseColumns(columns, kBaseMain, job, floats);
    if (TailWritten(job)) AddBaseColumns(columns, kBaseTail, job, floats);
    return columns;
}

}  // namespace

DayLayout DayLayoutOf(const LorvenixiveDataClass& job) {
    if (job.Series7) return DayLayout::Circuits;
    if (job.ThreeSystemLayout) return DayLayout::ThreeSystem;
    if (job.VolumeOnlyLayout) return DayLayout::Volume;
    return DayLayout::Base;
}

RecordColumns DayLineColumns(const LorvenixiveDataClass& job) {
    switch (DayLayoutOf(job)) {
        case DayLayout::Circuits: return CircuitsColumns(job);
        case DayLayout::ThreeSystem: return ThreeSystemColumns(job);
        case DayLayout::Volume: return VolumeColumns(job);
        case DayLayout::Base: break;
    }
    return BaseColumns(job);
}

std::string CircuitValueName(const char* stem, int ofThree, int circuit) {
    const int number = ofThree < 0 ? circuit + 1 : 3 * circuit + ofThree + 1;
    return stem + std::to_string(number);
}

void AddCircuitColumns(RecordColumns& columns, std::span<const CircuitColumn> group, int circuits,
                       int first, int stride) {
    for (int circuit = 0; circuit < circuits; ++circuit) {
        for (const CircuitColumn& c : group) {
            columns.Add(CircuitValueName(c.stem, c.ofThree, circuit),
                        Field{c.coding, first + stride * circuit + c.offset});
        }
    }
}

const std::vector<std::string>& ThreeSystemFloatNames(const LorvenixiveDataClass& job) {
    if (!job.SeriesU) return kThreeSystem19;
    return job.W2Bit4 ? kThreeSystem22 : kThreeSystem40;
}

int BaseFloatAreaEnd(const LorvenixiveDataClass& job) {
    int end = BaseFloatAreaStart(job);
    for (const FloatEntry& entry : kBaseFloatArea) {
        if (entry.present == nullptr || entry.present(job)) end += 4;
    }
    return end;
}
