#include "reader/base_layout.h"

#include <array>
#include <string>
#include <utility>

#include "reader/archive_file_header.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;
using Condition = bool (*)(const Job&);

// The head holds TNORM2 (TNORM3 with SeriesG5) after its fixed part.
bool HasTNorm2Field(const Job& j) { return j.W1Bit14 || j.HasIdentWord2; }
// The head of the L and F series.
bool HasLfHead(const Job& j) { return j.SeriesL || j.SeriesF; }
bool HasG5Head(const Job& j) { return HasLfHead(j) && j.SeriesG5; }
// The line writes its tail.
bool WritesBaseTail(const Job& j) { return j.W1Bit14 || j.HasIdentWord2 || j.W1Bit15 || j.W1Bit6; }

// The float area, in record order. Q2 and Q3 of group Q follow Q1; the second Q2 is group M's.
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

bool Present(const FloatEntry& entry, const Job& job) {
    return entry.present == nullptr || entry.present(job);
}

// The head's optional fields keep their places; the float area follows those present.
int FloatAreaStart(const Job& job, const BaseHead& head) {
    return head.fixedSize + (HasTNorm2Field(job) ? head.tnorm2Size : 0) +
           (HasLfHead(job) ? head.lfSize : 0) + (job.SeriesG5 ? head.g5Size : 0);
}

using FloatOffsets = std::array<int, size_t(Float::Count)>;

// Offsets of the floats present in the device's records; -1 for those absent.
FloatOffsets FloatAreaOffsets(const Job& job, const BaseHead& head) {
    FloatOffsets offsets;
    offsets.fill(-1);
    int offset = FloatAreaStart(job, head);
    for (const FloatEntry& entry : kFloatArea) {
        if (!Present(entry, job)) continue;
        offsets[size_t(entry.slot)] = offset;
        offset += 4;
    }
    return offsets;
}

// The floats of the main part, written before its head values.
constexpr std::pair<const char*, Float> kMainFloats[] = {
    {"Q1", Float::Q1}, {"M1", Float::M1}, {"M2", Float::M2}, {"T1", Float::T1},
    {"T2", Float::T2}, {"P1", Float::P1}, {"P2", Float::P2},
};

using HeadValue = std::optional<Field> BaseHead::*;

// A value of the tail: an entry of the float area, written when the record holds it, or a head
// value of the archive's head. Either only when its condition holds.
struct TailValue {
    const char* name;
    Float slot;      // Float::Count for a head value
    HeadValue head;  // null for a float
    Condition when;  // null: always
};

constexpr TailValue FloatValue(const char* name, Float slot, Condition when = nullptr) {
    return {name, slot, nullptr, when};
}
constexpr TailValue HeadField(const char* name, HeadValue head, Condition when) {
    return {name, Float::Count, head, when};
}

constexpr TailValue kTail[] = {
    // group Q's Q2 when it is the only group Q entry (W1Bit15 or SeriesG5)
    FloatValue("Q2", Float::Q2, [](const Job& j) { return !j.W2Bit29 && !j.W1Bit6; }),
    FloatValue("M3", Float::M3),
    FloatValue("M4", Float::M4),
    FloatValue("Q2", Float::Q2, [](const Job& j) { return j.W1Bit6; }),
    FloatValue("Q3", Float::Q3, [](const Job& j) { return j.W1Bit6; }),
    FloatValue("Q2", Float::Q2OfGroupM),
    FloatValue("T3", Float::T3),
    FloatValue("T4", Float::T4),
    HeadField("TNORM2", &BaseHead::tnorm2, [](const Job& j) { return HasTNorm2Field(j) && !j.SeriesG5; }),
    HeadField("TNORM2", &BaseHead::tnorm2OfG5, [](const Job& j) { return HasTNorm2Field(j) && j.SeriesG5; }),
    HeadField("TSUHOST", &BaseHead::tsuhost, HasLfHead),
    HeadField("TAVARIA", &BaseHead::tavaria, HasLfHead),
    HeadField("TNKP", &BaseHead::tnkp, HasLfHead),
    HeadField("ERRORCODE", &BaseHead::errorCode, HasLfHead),
    HeadField("MODES", &BaseHead::modes, HasLfHead),
    HeadField("TNORM3", &BaseHead::tnorm3, HasG5Head),
    HeadField("ERRORCODE2", &BaseHead::errorCode2, HasG5Head),
    HeadField("TAVARIA2", &BaseHead::tavaria2, HasG5Head),
    HeadField("TDELTAT2", &BaseHead::tdeltat2, HasG5Head),
    // group Q once more, also when the W1Bit6 rows above gave it
    FloatValue("Q2", Float::Q2, [](const Job& j) { return j.W2Bit29; }),
    FloatValue("Q3", Float::Q3, [](const Job& j) { return j.W2Bit29; }),
};

// The field of a tail value in the device's records, if they hold it.
std::optional<Field> TailField(const TailValue& value, const BaseHead& head, const FloatOffsets& floats) {
    if (value.head != nullptr) return head.*value.head;
    const int offset = floats[size_t(value.slot)];
    if (offset < 0) return std::nullopt;
    return Field{Coding::DeviceFloat, offset};
}

}  // namespace

RecordColumns BaseLayoutColumns(const LorvenixiveDataClass& job, const BaseHead& head) {
    const FloatOffsets floats = FloatAreaOffsets(job, head);
    RecordColumns columns(kHourDateColumns);
    for (const auto& [name, slot] : kMainFloats) {
        columns.Add(name, {Coding::DeviceFloat, floats[size_t(slot)]});
    }
    AddColumns<Job>(columns, head.main, job);
    if (!WritesBaseTail(job)) return columns;
    for (const TailValue& value : kTail) {
        if (value.when != nullptr && !value.when(job)) continue;
        if (const std::optional<Field> field = TailField(value, head, floats)) {
            columns.Add(value.name, *field);
        }
    }
    return columns;
}

int BaseFloatAreaEnd(const LorvenixiveDataClass& job, const BaseHead& head) {
    int end = FloatAreaStart(job, head);
    for (const FloatEntry& entry : kFloatArea) {
        if (Present(entry, job)) end += 4;
    }
    return end;
}

void EndVolumeLinesAsWithoutTail(RecordColumns& columns, const LorvenixiveDataClass& job) {
    // A string rather than a literal: GCC 12 warns falsely on a one-character string_view here.
    static const std::string kTailBlank(1, ' ');
    if (WritesBaseTail(job)) columns.EndRecordLinesWith(kTailBlank);
}

bool M4WithM3(const LorvenixiveDataClass& j) { return j.W1Mode == 2 || j.TopByteIs34 || j.SeriesG5; }
