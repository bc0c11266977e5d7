#include "reader/month_layouts.h"

#include "reader/archive_file_header.h"
#include "reader/hour_layouts.h"
#include "reader/lorvenixive_data.h"

namespace {

constexpr int kMonthHead = 8;
constexpr int kMonthCircuitBlock = 62;  // its last 8 bytes are not written
constexpr int kTotalsCircuitBlock = 60;

constexpr CircuitColumn kMonthCircuitColumns[] = {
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

constexpr CircuitColumn kTotalsCircuitColumns[] = {
    {"TNORM", -1, Coding::Count32Le, 0},
    {"V", 0, Coding::DoubleLe, 4},
    {"V", 1, Coding::DoubleLe, 12},
    {"V", 2, Coding::DoubleLe, 20},
    {"M", 0, Coding::DoubleLe, 28},
    {"M", 1, Coding::DoubleLe, 36},
    {"M", 2, Coding::DoubleLe, 44},
    {"Q", -1, Coding::DoubleLe, 52},
};

int TotalsPart(const LorvenixiveDataClass& job) { return kMonthHead + kMonthCircuitBlock * job.Circuits7; }

}  // namespace

RecordColumns MonthLineColumns(const LorvenixiveDataClass& job) {
    RecordColumns columns(kHourDateColumns);
    columns.Add("TWORK", Field{Coding::Minutes16Le, 4});
    columns.Add("THV", Field{Coding::Hundredths16LeSigned, 6});
    AddCircuitColumns(columns, kMonthCircuitColumns, kMonthHead, kMonthCircuitBlock, job.Circuits7);
    return columns;
}

RecordColumns MonthTotalsColumns(const LorvenixiveDataClass& job) {
    RecordColumns columns(kHourDateColumns);
    columns.Add("TWORK", Field{Coding::Count32Le, TotalsPart(job)});
    AddCircuitColumns(columns, kTotalsCircuitColumns, TotalsPart(job) + 4, kTotalsCircuitBlock, job.Circuits7);
    return columns;
}
