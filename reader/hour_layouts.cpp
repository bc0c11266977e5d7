/*
 * Builds the ordered column list of each hour-record layout and picks one of them by the device's
 * flags. Each layout starts a RecordColumns from a set of date columns. It then adds named values,
 * each with a coding and a byte offset into the record, and some layouts close the column line in
 * a way of their own. HourLineColumns and HourLineDateText both go through HourLayoutOf, so a
 * line's date text and its values always follow the same layout as the header's column line. The
 * fixed layouts are constexpr tables of name, coding and offset.
 */
#include "reader/hour_layouts.h"

#include <span>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/base_layout.h"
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

// Columns are added in table order, not offset order, and each offset is shifted by base. For
// example, the volume table writes V1 to V4 from bytes 7 to 19 before TNORM at byte 4.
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

// Uses kTimeDateColumns where the other layouts use kHourDateColumns, matching the five-byte stamp
// with minutes that HourLineDateText formats for this layout. The ten floats lie four bytes apart
// from byte 5, so P4 ends at byte 44.
RecordColumns RegisterColumns() {
    RecordColumns columns(kTimeDateColumns);
    AddFixed(columns, kRegisterColumns);
    columns.EndColumnLineWithoutBlank();
    return columns;
}

// ---- circuits layout (Series7): one block of 48 bytes per circuit, little-endian values ----

constexpr int kCircuitsHead = 7;
// The block's last value, Q, is a four-byte single at offset 44, so the table fills exactly 48
// bytes. The head of 7 bytes is the four-byte stamp, TWORK at 4 and the two-byte THV at 5 and 6.
// Both numbers go to AddCircuitColumns with the circuit count.
constexpr int kCircuitBlock = 48;

constexpr FixedColumn kCircuitsHeadColumns[] = {
    {"TWORK", Coding::Minutes8, 4},
    {"THV", Coding::Hundredths16LeSigned, 5},
};

// The second field is 0 to 2 for the three V, M, T and P values of a block and -1 for values that
// occur once. The last field is the offset within the circuit's block.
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
    // No EndColumnLineWithoutBlank call here, unlike the register and three-system layouts.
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
    // Floats are packed four bytes apart from byte 19, as many as ThreeSystemFloatNames yields.
    // For example, the first lands at 19, the second at 23 and the third at 27.
    int offset = kThreeSystemFloats;
    for (const std::string& name : ThreeSystemFloatNames(job)) {
        columns.Add(name, Field{Coding::DeviceFloat, offset});
        offset += 4;
    }
    // The head values come after the floats in the line although they lie at bytes 4 to 18 of the
    // record. Within the head table, ERRORCODE at bytes 7 to 9 is written last.
    AddFixed(columns, kThreeSystemHeadColumns);
    columns.EndColumnLineWithoutBlank();
    return columns;
}

// ---- volume and base layouts ----

constexpr FixedColumn kVolumeColumns[] = {
    {"V1", Coding::DeviceFloat, 7},  {"V2", Coding::DeviceFloat, 11}, {"V3", Coding::DeviceFloat, 15},
    {"V4", Coding::DeviceFloat, 19}, {"TNORM", Coding::Minutes8, 4},  {"ERRORCODE", Coding::Byte, 5},
};

RecordColumns VolumeColumns(const Job& job) {
    RecordColumns columns(kHourDateColumns);
    AddFixed(columns, kVolumeColumns);
    // The volume layout ends its column line through EndVolumeLinesAsWithoutTail, given the job.
    EndVolumeLinesAsWithoutTail(columns, job);
    return columns;
}

}  // namespace

HourLayout HourLayoutOf(const Job& job) {
    // RegMode is tested first, so a device with both RegMode and Series7 gets the register layout.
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
    // Reached for HourLayout::Base, which breaks out of the switch.
    return BaseLayoutColumns(job, BaseRecord::Hour);
}

std::string HourLineDateText(const Job& job, const std::uint8_t* record) {
    // In the register layout the record must hold at least five stamp bytes; otherwise four are
    // read.
    if (HourLayoutOf(job) == HourLayout::Register) return FormatRecordTime(std::span<const std::uint8_t, 5>(record, 5));
    return RecordDateText(std::span<const std::uint8_t, 4>(record, 4), job.Series7);
}
