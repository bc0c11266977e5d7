#include "reader/base_layout.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "reader/archive_file_header.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;
using Condition = bool (*)(const Job&);

// The head holds TNORM2 (TNORM3 with SeriesG5) after its fixed part.
bool HasTNorm2Field(const Job& j) { return j.W1Bit14 || j.HasIdentWord2; }
// The head of the L and F series.
bool HasLfHead(const Job& j) { return j.SeriesL || j.SeriesF; }
bool IsG5(const Job& j) { return j.SeriesG5; }
bool HasG5Head(const Job& j) { return HasLfHead(j) && j.SeriesG5; }
// The line writes its tail.
bool WritesBaseTail(const Job& j) { return j.W1Bit14 || j.HasIdentWord2 || j.W1Bit15 || j.W1Bit6; }

// ---- the head: its parts, present by flag, with their sizes in the day and the hour record ----

struct HeadPart {
    Condition present;  // null: always
    int daySize;        // INT16 minutes
    int hourSize;       // minutes in one byte
};

constexpr HeadPart kHeadParts[] = {
    {nullptr, 12, 9},        // stamp, TNORM, TMIN, TMAX, TDELTAT (and the hour's ERRORCODE)
    {HasTNorm2Field, 2, 1},  // TNORM2, or TNORM3 with SeriesG5
    {HasLfHead, 8, 4},       // TSUHOST, TAVARIA, TNKP, MODES (and the day's ERRORCODE)
    {IsG5, 7, 4},            // ERRORCODE2, TNORM2, TAVARIA2, TDELTAT2
};

// ---- the float area, in record order ----

// Q2 and Q3 of group Q follow Q1; the second Q2 is group M's.
enum class Float { Q1, Q2, Q3, M1, M2, M3, M4, Q2OfGroupM, T1, T2, T3, T4, P1, P2, Count };

// Group M's rows without W1Bit6. SeriesG5 is a word-2 flag, which the identification decodes only
// with HasIdentWord2, so it needs no mention of its own here.
bool HasM3Row(const Job& j) { return !j.W1Bit6 && HasTNorm2Field(j); }
bool HasT3T4(const Job& j) {
    return j.W1Bit15 || j.SeriesG5 || (j.W1Bit14 && (j.W1Bit13 || j.SeriesG));
}

struct FloatEntry {
    Float slot;
    Condition present;  // null: always
};

constexpr FloatEntry kFloatArea[] = {
    {Float::Q1, nullptr},
    {Float::Q2, [](const Job& j) { return j.W2Bit29 || j.W1Bit6 || j.W1Bit15 || j.SeriesG5; }},
    {Float::Q3, [](const Job& j) { return j.W2Bit29; }},
    {Float::M1, nullptr},
    {Float::M2, nullptr},
    {Float::M3, [](const Job& j) { return j.W1Bit6 || HasM3Row(j); }},
    {Float::M4, [](const Job& j) { return j.W1Bit6 || (HasM3Row(j) && M4WithM3(j)); }},
    {Float::Q2OfGroupM,
     [](const Job& j) { return HasM3Row(j) && !j.HasIdentWord2 && (j.W1Bit13 || j.SeriesG); }},
    {Float::T1, nullptr},
    {Float::T2, nullptr},
    {Float::T3, [](const Job& j) { return HasT3T4(j) || j.SeriesF; }},
    {Float::T4, HasT3T4},
    {Float::P1, nullptr},
    {Float::P2, nullptr},
};

bool Holds(Condition condition, const Job& job) { return condition == nullptr || condition(job); }

// The head's optional parts keep their places; the float area follows those present.
int FloatAreaStart(const Job& job, BaseRecord record) {
    int start = 0;
    for (const HeadPart& part : kHeadParts) {
        if (Holds(part.present, job)) start += record == BaseRecord::Day ? part.daySize : part.hourSize;
    }
    return start;
}

using FloatOffsets = std::array<int, size_t(Float::Count)>;

// The floats present in the device's records: their offsets (-1 for those absent) and where the
// area ends.
struct FloatArea {
    FloatOffsets offsets;
    int end = 0;
};

FloatArea LayFloatArea(const Job& job, BaseRecord record) {
    FloatArea area;
    area.offsets.fill(-1);
    area.end = FloatAreaStart(job, record);
    for (const FloatEntry& entry : kFloatArea) {
        if (!Holds(entry.present, job)) continue;
        area.offsets[size_t(entry.slot)] = area.end;
        area.end += 4;
    }
    return area;
}

// ---- the line: every value, in line order ----

// A value of the line: an entry of the float area, written when the record holds it, or a head
// value at its place in the day and in the hour record (none where that record lacks it).
// Either only when its condition holds.
struct Value {
    const char* name;
    Float slot;  // Float::Count for a head value
    std::optional<Field> day, hour;
    Condition when;  // null: always
};

constexpr Value FloatValue(const char* name, Float slot, Condition when = nullptr) {
    return {name, slot, std::nullopt, std::nullopt, when};
}
constexpr Value HeadValue(const char* name, std::optional<Field> day, std::optional<Field> hour,
                          Condition when = nullptr) {
    return {name, Float::Count, day, hour, when};
}
constexpr Field Minutes16(int offset) { return {Coding::Minutes16, offset}; }
constexpr Field Minutes8(int offset) { return {Coding::Minutes8, offset}; }
constexpr Field Byte(int offset) { return {Coding::Byte, offset}; }

// The main part; its last value ends the line when no tail follows.
constexpr Value kMain[] = {
    FloatValue("Q1", Float::Q1),
    FloatValue("M1", Float::M1),
    FloatValue("M2", Float::M2),
    FloatValue("T1", Float::T1),
    FloatValue("T2", Float::T2),
    FloatValue("P1", Float::P1),
    FloatValue("P2", Float::P2),
    HeadValue("TNORM", Minutes16(4), Minutes8(4)),
    HeadValue("TMIN", Minutes16(6), Minutes8(6)),
    HeadValue("TMAX", Minutes16(8), Minutes8(7)),
    HeadValue("TDELTAT", Minutes16(10), Minutes8(8)),
    HeadValue("ERRORCODE", std::nullopt, Byte(5)),
};

// The tail, written after the main part when WritesBaseTail.
constexpr Value kTail[] = {
    // group Q's Q2 when it is the only group Q entry (W1Bit15 or SeriesG5)
    FloatValue("Q2", Float::Q2, [](const Job& j) { return !j.W2Bit29 && !j.W1Bit6; }),
    FloatValue("M3", Float::M3),
    FloatValue("M4", Float::M4),
    FloatValue("Q2", Float::Q2, [](const Job& j) { return j.W1Bit6; }),
    FloatValue("Q3", Float::Q3, [](const Job& j) { return j.W1Bit6; }),
    FloatValue("Q2", Float::Q2OfGroupM),
    FloatValue("T3", Float::T3),
    FloatValue("T4", Float::T4),
    HeadValue("TNORM2", Minutes16(12), Minutes8(9), [](const Job& j) { return HasTNorm2Field(j) && !j.SeriesG5; }),
    HeadValue("TNORM2", Minutes16(23), Minutes8(15), [](const Job& j) { return HasTNorm2Field(j) && j.SeriesG5; }),
    HeadValue("TSUHOST", Minutes16(14), Minutes8(10), HasLfHead),
    HeadValue("TAVARIA", Minutes16(16), Minutes8(11), HasLfHead),
    HeadValue("TNKP", Minutes16(18), Minutes8(12), HasLfHead),
    HeadValue("ERRORCODE", Byte(20), std::nullopt, HasLfHead),
    HeadValue("MODES", Byte(21), Byte(13), HasLfHead),
    HeadValue("TNORM3", Minutes16(12), Minutes8(9), HasG5Head),
    HeadValue("ERRORCODE2", Byte(22), Byte(14), HasG5Head),
    HeadValue("TAVARIA2", Minutes16(25), Minutes8(16), HasG5Head),
    HeadValue("TDELTAT2", Minutes16(27), Minutes8(17), HasG5Head),
    // group Q once more, also when the W1Bit6 rows above gave it
    FloatValue("Q2", Float::Q2, [](const Job& j) { return j.W2Bit29; }),
    FloatValue("Q3", Float::Q3, [](const Job& j) { return j.W2Bit29; }),
};

// The field of a value in the device's records, if they hold it.
std::optional<Field> FieldOf(const Value& value, BaseRecord record, const FloatOffsets& floats) {
    if (value.slot == Float::Count) return record == BaseRecord::Day ? value.day : value.hour;
    const int offset = floats[size_t(value.slot)];
    if (offset < 0) return std::nullopt;
    return Field{Coding::DeviceFloat, offset};
}

struct NamedField {
    const char* name;
    Field field;
};

std::vector<NamedField> PresentValues(std::span<const Value> values, const Job& job, BaseRecord record,
                                      const FloatOffsets& floats) {
    std::vector<NamedField> present;
    for (const Value& value : values) {
        if (!Holds(value.when, job)) continue;
        if (const std::optional<Field> field = FieldOf(value, record, floats)) present.push_back({value.name, *field});
    }
    return present;
}

}  // namespace

RecordColumns BaseLayoutColumns(const LorvenixiveDataClass& job, BaseRecord record) {
    const FloatOffsets floats = LayFloatArea(job, record).offsets;
    RecordColumns columns(kHourDateColumns);
    const std::vector<NamedField> main = PresentValues(kMain, job, record, floats);
    for (size_t i = 0; i < main.size(); ++i) {
        columns.Add(main[i].name, main[i].field, i + 1 == main.size() ? BlankWhenLast::No : BlankWhenLast::Yes);
    }
    if (!WritesBaseTail(job)) return columns;
    for (const NamedField& value : PresentValues(kTail, job, record, floats)) columns.Add(value.name, value.field);
    return columns;
}

int BaseFloatAreaEnd(const LorvenixiveDataClass& job, BaseRecord record) { return LayFloatArea(job, record).end; }

void EndVolumeLinesAsWithoutTail(RecordColumns& columns, const LorvenixiveDataClass& job) {
    // A string rather than a literal: GCC 12 warns falsely on a one-character string_view here.
    static const std::string kTailBlank(1, ' ');
    if (WritesBaseTail(job)) columns.EndRecordLinesWith(kTailBlank);
}

bool M4WithM3(const LorvenixiveDataClass& j) { return j.W1Mode == 2 || j.TopByteIs34 || j.SeriesG5; }
