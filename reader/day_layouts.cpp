/*
 * Builds the ordered column list of a day record for each of its four layouts, and picks the
 * layout by the device's flags. The circuits layout adds a fixed head and then repeats one group
 * of values per circuit at a fixed stride. The three-system layout places consecutive 4-byte
 * device floats after a 31-byte head and then adds a tail read from inside the head. The volume
 * layout is one fixed table, and the base layout is handed to base_layout. Every list starts with
 * the hour date columns, and the one list yields both the file's column-name line and each day
 * line.
 */
#include "reader/day_layouts.h"

#include <span>

#include "reader/archive_file_header.h"
#include "reader/base_layout.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;
using Decl = ColumnDecl<Job>;

// ---- circuits layout (Series7): little-endian values, one block of 62 bytes per circuit ----

constexpr int kCircuitsHead = 8;
// Circuit k's group starts at kCircuitsHead + kCircuitBlock * k. For example, the second circuit's
// first V value lies at 8 + 62 + 14 = 84 and is named V4.
constexpr int kCircuitBlock = 62;

constexpr Decl kCircuitsHeadColumns[] = {
    {"TWORK", Coding::Minutes16Le, 4},
    {"THV", Coding::Hundredths16LeSigned, 6},
};

// Offsets are within one circuit's group. Entries with ofThree 0 to 2 become three columns per
// circuit, each numbered across all circuits.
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

// The head columns come first, then one group per circuit for Circuits7 circuits. With no
// circuits, only the date and head columns remain.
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

// The floats run from offset 31 in 4-byte steps in the order of ThreeSystemFloatNames. With 19
// names the last float lies at 103. The tail columns that follow in the line read offsets 4 to 29,
// which lie inside the head before the floats.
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

constexpr Decl kVolumeColumns[] = {
    {"V1", Coding::DeviceFloat, 9},  {"V2", Coding::DeviceFloat, 13},
    {"V3", Coding::DeviceFloat, 17}, {"V4", Coding::DeviceFloat, 21},
    {"TNORM", Coding::Minutes16, 4}, {"ERRORCODE", Coding::Byte, 6},
};

// V1 to V4 are consecutive 4-byte floats from offset 9, followed in the line by TNORM and
// ERRORCODE from the head.
RecordColumns VolumeColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddColumns<Job>(columns, kVolumeColumns, job);
    EndVolumeLinesAsWithoutTail(columns, job);
    return columns;
}

}  // namespace

// The checks run in this order, so Series7 decides the layout even when ThreeSystemLayout or
// VolumeOnlyLayout is also set.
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
        // The base case leaves the switch and falls to the final return, so every enumerator
        // yields a column list.
        case DayLayout::Base: break;
    }
    return BaseLayoutColumns(job, BaseRecord::Day);
}

std::string CircuitValueName(const char* stem, int ofThree, int circuit) {
    // For example, ("TMIN", -1, 2) gives TMIN3, and ("V", 1, 1) gives 3*1 + 1 + 1 = 5, so V5.
    const int number = ofThree < 0 ? circuit + 1 : 3 * circuit + ofThree + 1;
    return stem + std::to_string(number);
}

void AddCircuitColumns(RecordColumns& columns, std::span<const CircuitColumn> group, int circuits,
                       int first, int stride) {
    // The circuit loop is outermost, so all of one circuit's values come before the next circuit's
    // in the line. A count of zero or less adds no columns.
    for (int circuit = 0; circuit < circuits; ++circuit) {
        for (const CircuitColumn& c : group) {
            columns.Add(CircuitValueName(c.stem, c.ofThree, circuit),
                        Field{c.coding, first + stride * circuit + c.offset});
        }
    }
}

const std::vector<std::string>& ThreeSystemFloatNames(const LorvenixiveDataClass& job) {
    // A device without SeriesU gets 19 names. SeriesU gets 22 when W2Bit4 is set and 40 otherwise.
    // The returned reference is to a namespace-scope vector, so it stays valid after the call.
    if (!job.SeriesU) return kThreeSystem19;
    return job.W2Bit4 ? kThreeSystem22 : kThreeSystem40;
}
