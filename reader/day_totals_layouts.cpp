#include "reader/day_totals_layouts.h"

#include <string>
#include <vector>

#include "reader/archive_file_header.h"
#include "reader/base_layout.h"
#include "reader/day_layouts.h"
#include "reader/lorvenixive_data.h"

namespace {

using Job = LorvenixiveDataClass;
using Decl = ColumnDecl<Job>;

// ---- circuits layout: after the circuit blocks, TWORK and 60 bytes per circuit ----

// Offsets within the circuit's 60 bytes.
constexpr CircuitColumn kCircuitTotals[] = {
    {"TNORM", -1, Coding::Count32Le, 4}, {"V", 0, Coding::DoubleLe, 8},
    {"V", 1, Coding::DoubleLe, 16},      {"V", 2, Coding::DoubleLe, 24},
    {"M", 0, Coding::DoubleLe, 32},      {"M", 1, Coding::DoubleLe, 40},
    {"M", 2, Coding::DoubleLe, 48},      {"Q", -1, Coding::DoubleLe, 56},
};

RecordColumns CircuitsTotals(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    const int totals = 8 + 62 * job.Circuits7;
    columns.Add("TWORK", {Coding::Count32Le, totals});
    AddCircuitColumns(columns, kCircuitTotals, job.Circuits7, totals, 60);
    return columns;
}

// ---- three-system layout: fractions of the M and Q values, then their integer parts (M
// before Q in the record, Q before M in the line), then three TNORM counts ----

RecordColumns ThreeSystemTotals(const Job& job) {
    const std::vector<std::string>& floats = ThreeSystemFloatNames(job);
    std::vector<std::string> q, m;
    for (const std::string& name : floats) {
        if (name[0] == 'Q') q.push_back(name);
        if (name[0] == 'M') m.push_back(name);
    }
    const int base = 55 + 4 * int(floats.size());
    const int fractions = base, integers = base + 4 * int(m.size() + q.size());
    const int qFractions = fractions + 4 * int(m.size()), qIntegers = integers + 3 * int(m.size());
    RecordColumns columns(kHourDateColumns);
    for (int i = 0; i < int(q.size()); ++i) {
        columns.Add(q[i], {Coding::Total, qIntegers + 3 * i, qFractions + 4 * i});
    }
    for (int i = 0; i < int(m.size()); ++i) {
        columns.Add(m[i], {Coding::Total, integers + 3 * i, fractions + 4 * i});
    }
    const int counts = base + 7 * int(m.size() + q.size());
    columns.Add("TNORM", {Coding::Int24, counts});
    columns.Add("TNORM2", {Coding::Int24, counts + 3});
    columns.Add("TNORM3", {Coding::Int24, counts + 6});
    return columns;
}

// ---- volume layout: from offset 25 ----

constexpr int kVolumeTotals = 25;

constexpr Decl kVolumeTotalsColumns[] = {
    {"M1", Coding::Total, 16, 0},
    {"M2", Coding::Total, 19, 4},
    {"M3", Coding::Total, 22, 8},
    {"M4", Coding::Total, 25, 12},
    {"TNORM", Coding::Int24, 31, 0, nullptr, BlankWhenLast::No},
};

// ---- base layout ----

// Records of devices with word 2: seven fractions (M1 M2 M3 M4 Q1 Q2 Q3), their seven integer
// parts, three TNORM counts; a gap after the float area.
constexpr Decl kBaseWord2Totals[] = {
    {"Q1", Coding::Total, 40, 16},
    {"M1", Coding::Total, 28, 0},
    {"M2", Coding::Total, 31, 4},
    {"TNORM", Coding::Int24, 49},
    {"M3", Coding::Total, 34, 8},
    {"M4", Coding::Total, 37, 12},
    {"TNORM2", Coding::Int24, 52},
    {"Q2", Coding::Total, 43, 20, [](const Job& j) { return j.W2Bit29; }},
    {"Q3", Coding::Total, 46, 24, [](const Job& j) { return j.W2Bit29; }},
    {"Q2", Coding::Total, 43, 20, [](const Job& j) { return !j.W2Bit29 && j.SeriesG5; }},
    {"TNORM3", Coding::Int24, 55, 0, [](const Job& j) { return !j.W2Bit29 && j.SeriesG5; }},
};

int BaseWord2TotalsGap(const Job& j) { return j.SeriesG5 ? 16 : 8; }

// Records of devices without word 2: integers only, M1 M2 M3 M4 Q1 Q2 TNORM TNORM2, right
// after the float area.
bool W1Bit14Row(const Job& j) { return !j.W1Bit6 && j.W1Bit14; }
constexpr Decl kBaseIntegerTotals[] = {
    {"Q1", Coding::Int24Single, 12},
    {"M1", Coding::Int24Single, 0},
    {"M2", Coding::Int24Single, 3},
    {"TNORM", Coding::Int24Single, 18},
    {"M3", Coding::Int24Single, 6, 0, [](const Job& j) { return j.W1Bit6 || W1Bit14Row(j); }},
    {"M4", Coding::Int24Single, 9, 0,
     [](const Job& j) { return j.W1Bit6 || (W1Bit14Row(j) && M4WithM3(j)); }},
    {"Q2", Coding::Int24Single, 15, 0,
     [](const Job& j) { return j.W1Bit6 || (W1Bit14Row(j) && (j.W1Bit13 || j.SeriesG)); }},
    {"Q2", Coding::Int24Single, 15, 0, [](const Job& j) { return j.W1Bit15; }},
    {"TNORM2", Coding::Int24Single, 21, 0, [](const Job& j) { return j.W1Bit14; },
     BlankWhenLast::No},
};

// The 48-byte totals block: six fractions (M1 M2 M3 M4 Q1 Q2), their six integer parts,
// TNORM and TNORM2; summed in single precision.
constexpr Decl kTotalsBlock[] = {
    {"Q1", Coding::TotalSingle, 36, 16},
    {"M1", Coding::TotalSingle, 24, 0},
    {"M2", Coding::TotalSingle, 27, 4},
    {"TNORM", Coding::Int24Single, 42},
    {"M3", Coding::TotalSingle, 30, 8, [](const Job& j) { return j.W1Bit14; }},
    {"M4", Coding::TotalSingle, 33, 12, [](const Job& j) { return j.W1Bit14 && M4WithM3(j); }},
    {"Q2", Coding::TotalSingle, 39, 20,
     [](const Job& j) { return j.W1Bit14 && (j.W1Bit13 || j.SeriesG); }},
    {"TNORM2", Coding::Int24Single, 45, 0, [](const Job& j) { return j.W1Bit14; }},
};

RecordColumns TableColumns(std::span<const Decl> table, const Job& job, int base) {
    RecordColumns columns(kHourDateColumns);
    AddColumns<Job>(columns, table, job, base);
    return columns;
}

}  // namespace

bool DayRecordsCarryTotals(const LorvenixiveDataClass& job) {
    switch (DayLayoutOf(job)) {
        case DayLayout::Circuits:
        case DayLayout::ThreeSystem: return true;
        case DayLayout::Volume:
        case DayLayout::Base: break;
    }
    return job.DayRecordTotals;
}

RecordColumns DayTotalsColumns(const LorvenixiveDataClass& job) {
    if (!DayRecordsCarryTotals(job)) return DayTotalsBlockColumns(job);
    switch (DayLayoutOf(job)) {
        case DayLayout::Circuits: return CircuitsTotals(job);
        case DayLayout::ThreeSystem: return ThreeSystemTotals(job);
        case DayLayout::Volume: return TableColumns(kVolumeTotalsColumns, job, kVolumeTotals);
        case DayLayout::Base: break;
    }
    if (job.HasIdentWord2) {
        return TableColumns(kBaseWord2Totals, job, BaseFloatAreaEnd(job, BaseRecord::Day) + BaseWord2TotalsGap(job));
    }
    return TableColumns(kBaseIntegerTotals, job, BaseFloatAreaEnd(job, BaseRecord::Day));
}

RecordColumns DayTotalsBlockColumns(const LorvenixiveDataClass& job) {
    return TableColumns(kTotalsBlock, job, 0);
}
