// The identification words decoded into the flags and the memory-map row, and the comparison
// of a record's stamp with a read mark, worked out by hand from the words' bit meanings.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/worker_register.h"
#include "reader/lorvenixive_data.h"

using namespace std::chrono_literals;

namespace {

using Job = LorvenixiveDataClass;

// The members are the job's own, so they are exercised inside a job, on its thread.
void RunInJob(const std::function<void(Job&)>& body) {
    Job::Launch(0, false, "", nullptr, 0, nullptr, false, false, 0, {}, body);
    ASSERT_TRUE(platform::WorkerRegister::Global().WaitEmpty(5s));
}

struct NamedFlag {
    const char* name;
    bool Job::*flag;
};

const NamedFlag kFlags[] = {
    {"W1Bit15", &Job::W1Bit15},           {"W1Bit14", &Job::W1Bit14},
    {"W1Bit13", &Job::W1Bit13},           {"SeriesG", &Job::SeriesG},
    {"DayRecordTotals", &Job::DayRecordTotals}, {"SeriesJ", &Job::SeriesJ},
    {"W1Bit6", &Job::W1Bit6},             {"HasIdentWord2", &Job::HasIdentWord2},
    {"ThreeSystemLayout", &Job::ThreeSystemLayout}, {"SeriesU", &Job::SeriesU},
    {"RegMode", &Job::RegMode},           {"SeriesL", &Job::SeriesL},
    {"SeriesF", &Job::SeriesF},           {"SeriesF5", &Job::SeriesF5},
    {"SeriesG5", &Job::SeriesG5},         {"TopByteIs34", &Job::TopByteIs34},
    {"W2Bit4", &Job::W2Bit4},             {"OnePartRecords", &Job::OnePartRecords},
    {"VolumeOnlyLayout", &Job::VolumeOnlyLayout}, {"HasJournal", &Job::HasJournal},
    {"W2Bit29", &Job::W2Bit29},           {"Series7", &Job::Series7},
    {"MonthArchive", &Job::MonthArchive},
};

std::set<std::string> FlagsSet(const Job& job) {
    std::set<std::string> names;
    for (const NamedFlag& named : kFlags)
        if (job.*named.flag) names.insert(named.name);
    return names;
}

struct Identification {
    const char* device;
    uint32_t value1;  // identification value 1: top byte, then word 1 in the low half
    uint32_t word2;
    std::set<std::string> flags;
    int typeIndex;
    int w1Mode = 0;
    int circuits7 = 0;
};

// Decodes as the read sequence does: word 1, then word 2 (0 without one) with the high half.
void Decode(Job& job, const Identification& id) {
    job.DecodeDeviceFlags(id.value1 & 0xFFFF);
    job.DecodeExtendedFlags(id.word2, static_cast<int>(id.value1 >> 16));
}

TEST(DeviceFlags, EachSeriesGetsItsFlagsAndRow) {
    const std::vector<Identification> cases = {
        {"nothing", 0x00000000, 0, {}, 0},
        {"J", 0x00000100, 0, {"SeriesJ"}, 0},
        {"G", 0x00001000, 0, {"SeriesG"}, 6},
        {"J with totals in the record", 0x00000500, 0, {"SeriesJ", "DayRecordTotals"}, 0},
        {"word 1 column bits", 0x0000E043, 0, {"W1Bit15", "W1Bit14", "W1Bit13", "W1Bit6"}, 0, 3},
        {"JW", 0x00000108, 0, {"SeriesJ", "HasIdentWord2", "DayRecordTotals"}, 2},
        {"JW with journal, month archive, W2Bit29", 0x00000108, 0xA2000000,
         {"SeriesJ", "HasIdentWord2", "DayRecordTotals", "HasJournal", "MonthArchive", "W2Bit29"}, 2},
        {"L", 0x00000108, 0x00000001, {"HasIdentWord2", "DayRecordTotals", "SeriesL"}, 8},
        {"F", 0x00000108, 0x00000004, {"HasIdentWord2", "DayRecordTotals", "SeriesF"}, 9},
        {"F with top byte 0x34", 0x34000108, 0x00000004,
         {"HasIdentWord2", "DayRecordTotals", "SeriesF", "TopByteIs34"}, 9},
        {"F5", 0x00000108, 0x00000040, {"HasIdentWord2", "DayRecordTotals", "SeriesF", "SeriesF5"}, 12},
        // TopByteIs34 looks at bit 2 alone, before G5 makes the device an F.
        {"G5 with top byte 0x34", 0x34000108, 0x00000080,
         {"HasIdentWord2", "DayRecordTotals", "SeriesF", "SeriesF5", "SeriesG5"}, 13},
        {"U", 0x00000108, 0x00000008,
         {"HasIdentWord2", "DayRecordTotals", "SeriesU", "ThreeSystemLayout"}, 10},
        {"U in one part", 0x00000108, 0x00000028,
         {"HasIdentWord2", "DayRecordTotals", "SeriesU", "ThreeSystemLayout", "OnePartRecords"}, 10},
        {"W2Bit4 alone is a U row", 0x00000108, 0x00000010, {"HasIdentWord2", "DayRecordTotals", "W2Bit4"}, 10},
        // No row rule applies: the device stays a J.
        {"three systems", 0x00000108, 0x00000002,
         {"SeriesJ", "HasIdentWord2", "DayRecordTotals", "ThreeSystemLayout"}, 2},
        {"register", 0x61000108, 0x00000002,
         {"HasIdentWord2", "DayRecordTotals", "ThreeSystemLayout", "RegMode"}, 7},
        {"register needs three systems", 0x61000108, 0x00000000,
         {"SeriesJ", "HasIdentWord2", "DayRecordTotals"}, 2},
        // The U rule comes after the register rule.
        {"U with register top byte", 0x61000108, 0x00000008,
         {"HasIdentWord2", "DayRecordTotals", "SeriesU", "ThreeSystemLayout", "RegMode"}, 10},
        {"volume", 0x00000108, 0x00010000, {"HasIdentWord2", "DayRecordTotals", "VolumeOnlyLayout"}, 11},
        {"volume after U", 0x00000108, 0x00010008,
         {"HasIdentWord2", "DayRecordTotals", "VolumeOnlyLayout", "SeriesU", "ThreeSystemLayout"}, 11},
        {"F after L", 0x00000108, 0x00000005, {"HasIdentWord2", "DayRecordTotals", "SeriesL", "SeriesF"}, 9},
        {"G7", 0x00000108, 0x00000500, {"SeriesJ", "HasIdentWord2", "DayRecordTotals", "Series7"}, 2, 0, 2},
        {"U7", 0x00000108, 0x00000700, {"SeriesJ", "HasIdentWord2", "DayRecordTotals", "Series7"}, 2, 0, 3},
    };
    // Decoded on the job's thread, checked on the test's: a trace pushed on a worker thread
    // leaves googletest's per-thread storage behind when the thread outlives the test.
    std::vector<Identification> decoded;
    RunInJob([&](Job& job) {
        for (const Identification& id : cases) {
            job.typeIndex = 0;
            Decode(job, id);
            decoded.push_back({id.device, id.value1, id.word2, FlagsSet(job), job.typeIndex, job.W1Mode, job.Circuits7});
        }
    });
    ASSERT_EQ(decoded.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].device);
        EXPECT_EQ(decoded[i].flags, cases[i].flags);
        EXPECT_EQ(decoded[i].typeIndex, cases[i].typeIndex);
        EXPECT_EQ(decoded[i].w1Mode, cases[i].w1Mode);
        EXPECT_EQ(decoded[i].circuits7, cases[i].circuits7);
    }
}

TEST(DeviceFlags, ADecodeForgetsTheFlagsOfTheDeviceBeforeButNotItsRow) {
    RunInJob([](Job& job) {
        Decode(job, {"G5", 0x3400C10B, 0xA2030FFF, {}, 0});
        Decode(job, {"nothing", 0, 0, {}, 0});
        EXPECT_EQ(FlagsSet(job), std::set<std::string>{});
        EXPECT_EQ(job.W1Mode, 0);
        EXPECT_EQ(job.Circuits7, 0);
        // Word 1 without a series leaves the row as it was; a new job starts at 0.
        EXPECT_EQ(job.typeIndex, 11);
    });
}

TEST(CompareArchiveDate, ComparesYearMonthDayHourInTheStampsOrder) {
    // Stamps as the marks hold them: the record's first byte least significant.
    const auto stamp = [](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        return uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
    };
    struct Case {
        const char* what;
        uint32_t mark, record;
        bool series7;
        int result;
    };
    const Case cases[] = {
        {"no mark yet", 0, stamp(0x01, 0x01, 0x00, 0x00), false, 1},
        {"no mark, even an empty stamp", 0, 0, true, 1},
        {"the same stamp", stamp(0x12, 0x06, 0x10, 0x15), stamp(0x12, 0x06, 0x10, 0x15), false, 0},
        // 12 June 2015 h10 against 11 June 2015 h23: the day decides before the hour.
        {"day over hour", stamp(0x11, 0x06, 0x23, 0x15), stamp(0x12, 0x06, 0x10, 0x15), false, 1},
        // The same bytes in the F7 order: 12 June 2010 h15 against 11 June 2023 h15.
        {"F7 order: the year", stamp(0x11, 0x06, 0x23, 0x15), stamp(0x12, 0x06, 0x10, 0x15), true, 0x10 - 0x23},
        {"base order: the year", stamp(0x31, 0x12, 0x23, 0x24), stamp(0x01, 0x01, 0x00, 0x25), false, 1},
        {"base order: the month", stamp(0x31, 0x05, 0x23, 0x24), stamp(0x01, 0x06, 0x00, 0x24), false, 1},
        {"base order: the hour", stamp(0x01, 0x06, 0x09, 0x24), stamp(0x01, 0x06, 0x10, 0x24), false, 0x10 - 0x09},
        {"base order: older", stamp(0x01, 0x06, 0x10, 0x24), stamp(0x01, 0x06, 0x09, 0x24), false, 0x09 - 0x10},
        {"F7 order: the hour", stamp(0x01, 0x06, 0x24, 0x09), stamp(0x01, 0x06, 0x24, 0x10), true, 0x10 - 0x09},
        {"bytes compare unsigned", stamp(0x01, 0x06, 0x10, 0x24), stamp(0x01, 0x06, 0x10, 0x99), false, 0x99 - 0x24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Job::CompareArchiveDate(c.mark, c.record, c.series7), c.result) << c.what;
    }
}

}  // namespace
