/*
 * Builds ready meter descriptions from a fixed table of series. kCatalog gives each series its
 * name and identification words. CatalogMeter copies those words, sets the word-2 bits of any
 * extra archives and serves both words under two device types. It then sets a default clock chip
 * and opens empty archives, keyed by the command byte that reads them, in the framing
 * DayBlockFormat picks. The Set*Records functions afterwards replace an archive's records,
 * converting each one to that archive's framing.
 */
#include "sim/meter_catalog.h"

#include "sim/device_values.h"

namespace sim {
namespace {

constexpr uint32_t kWord1Plain = 0x00000100;    // series J
constexpr uint32_t kWord1G = 0x00001000;        // series G
constexpr uint32_t kWord1HasWord2 = 0x00000108; // series J with word 2
// ORed into value1 above word 1: the register meter's value1 is 0x61000108.
constexpr uint32_t kRegisterTopByte = 0x61000000;
// A shift count, not a mask: 2u << kCircuits is 0x400.
constexpr uint32_t kCircuits = 9;  // word 2: number of circuits from bit 9

// The keys of meter.archives: the command byte that reads each archive.
constexpr uint8_t kCommandHours = 4, kCommandDays = 5, kCommandMonths = 0x27, kCommandJournal = 0x24;
// Written unsigned so that shifting 1 into bit 31 does not land in a signed int's sign bit.
constexpr uint32_t kWord2Months = 1u << 25, kWord2Journal = 1u << 31;

struct CatalogEntry {
    Series series;
    const char* name;
    Identity identity;
};

// J7, G7 and U7 get word 2 = 0x100 | n << 9, that is 0x300, 0x500 and 0x700. ThreeSystem19 and
// Register differ only in the top byte of value1.
constexpr CatalogEntry kCatalog[] = {
    {Series::J, "J", {kWord1Plain, 0, false}},
    {Series::JW, "JW", {kWord1HasWord2, 0, true}},
    {Series::G, "G", {kWord1G, 0, false}},
    {Series::L, "L", {kWord1HasWord2, 0x00000001, true}},
    {Series::F, "F", {kWord1HasWord2, 0x00000004, true}},
    {Series::F5, "F5", {kWord1HasWord2, 0x00000040, true}},
    {Series::G5, "G5", {kWord1HasWord2, 0x00000080, true}},
    {Series::U, "U", {kWord1HasWord2, 0x00000018, true}},
    {Series::U40, "U40", {kWord1HasWord2, 0x00000008, true}},
    {Series::ThreeSystem19, "three-system", {kWord1HasWord2, 0x00000002, true}},
    {Series::Register, "register", {kRegisterTopByte | kWord1HasWord2, 0x00000002, true}},
    {Series::Volume, "volume", {kWord1HasWord2, 0x00010000, true}},
    {Series::J7, "J7", {kWord1HasWord2, 0x00000100 | 1u << kCircuits, true}},
    {Series::G7, "G7", {kWord1HasWord2, 0x00000100 | 2u << kCircuits, true}},
    {Series::U7, "U7", {kWord1HasWord2, 0x00000100 | 3u << kCircuits, true}},
};

// Linear search of the table; the fallback to the J entry is only reached for a series missing
// from kCatalog.
const CatalogEntry& EntryOf(Series series) {
    for (const CatalogEntry& entry : kCatalog)
        if (entry.series == series) return entry;
    return kCatalog[0];  // unreachable: every series has its entry
}

// Both words go under each identification device type. Word 2 is written only when hasWord2, so J
// and G meters serve word 1 alone.
void ServeIdentification(DeviceDescription& meter, const Identity& identity) {
    for (uint8_t devType : {kIdentDevType1, kIdentDevType2}) {
        meter.PutBytes(devType, kIdentDevAddr, kIdentCell1, EncodeUnsigned(identity.value1, 4));
        if (identity.hasWord2) meter.PutBytes(devType, kIdentDevAddr, kIdentCell2, EncodeUnsigned(identity.word2, 4));
    }
}

// Clearing first makes a second call replace the records rather than add to them. Records keep the
// given order and are framed with archive.format, which must already be set.
void SetRecords(Archive& archive, const std::vector<std::vector<uint8_t>>& records) {
    archive.records.clear();
    for (const auto& record : records) archive.records.push_back(AsArchiveRecord(record, archive.format));
}

}  // namespace

Identity IdentityOf(Series series) { return EntryOf(series).identity; }

const char* SeriesName(Series series) { return EntryOf(series).name; }

BlockFormat DayBlockFormat(Series series) {
    switch (series) {
        case Series::J7:
        case Series::G7:
        case Series::U7: return BlockFormat::Bits16;
        case Series::U:
        case Series::U40: return BlockFormat::TwoPart;
        default: return BlockFormat::Bits8;
    }
}

// The six BCD fields take cells 1 to 6 in the order minute, hour, weekday, day, month, year; the
// totals start at cell 8, and cell 7 is not written.
void SetClockChip(DeviceDescription& meter, const ClockChip& clock) {
    meter.PutBytes(kClockDevType, kClockDevAddr, 1,
                   {EncodeBcd(clock.minute), EncodeBcd(clock.hour), EncodeBcd(clock.weekday), EncodeBcd(clock.day),
                    EncodeBcd(clock.month), EncodeBcd(clock.year)});
    meter.PutBytes(kClockDevType, kClockDevAddr, 8, EncodeTotalsPart(clock.totals));
}

DeviceDescription CatalogMeter(Series series, const std::string& deviceNumber) {
    return CatalogMeter(series, deviceNumber, ExtraArchives{});
}

DeviceDescription CatalogMeter(Series series, const std::string& deviceNumber, ExtraArchives extras) {
    DeviceDescription meter;
    meter.series = SeriesName(series);
    meter.deviceNumber = deviceNumber;
    Identity identity = IdentityOf(series);
    // The bits go into a copy of the table's identity, so kCatalog itself never changes.
    if (extras.months) identity.word2 |= kWord2Months;
    if (extras.journal) identity.word2 |= kWord2Journal;
    ServeIdentification(meter, identity);
    SetClockChip(meter, ClockChip{});
    const BlockFormat format = DayBlockFormat(series);
    // Hours and the journal in the 16-bit framing on the F7 platform, 8-bit otherwise.
    const BlockFormat hourFormat = format == BlockFormat::TwoPart ? BlockFormat::Bits8 : format;
    meter.archives[kCommandDays] = {format, {}};
    meter.archives[kCommandHours] = {hourFormat, {}};
    if (extras.months) meter.archives[kCommandMonths] = {format, {}};
    if (extras.journal) meter.archives[kCommandJournal] = {hourFormat, {}};
    return meter;
}

// Like the other setters, this relies on the archive made by CatalogMeter for its framing.
void SetDayRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records) {
    SetRecords(meter.archives[kCommandDays], records);
}

void SetHourRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records) {
    SetRecords(meter.archives[kCommandHours], records);
}

void SetMonthRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records) {
    SetRecords(meter.archives[kCommandMonths], records);
}

void SetJournalRecords(DeviceDescription& meter, const std::vector<std::vector<uint8_t>>& records) {
    SetRecords(meter.archives[kCommandJournal], records);
}

}  // namespace sim
