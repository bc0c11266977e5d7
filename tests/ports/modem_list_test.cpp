/*
 * Tests the pool of modems read from "ModemList" entries. Loading keeps one entry per address,
 * skips disabled and short entries, and puts defaults in place of unreadable hours and speeds.
 * Acquiring takes the first free, in-service modem whose hours cover the clock's hour and whose
 * operators match the asked one without regard to case, or that serves any operator. FindModemHour
 * answers the earliest hour at which a device's window and a fitting modem's window meet.
 * FixedClock must be alive around each AcquireModem so that the hour it judges by is the case's
 * own.
 */
#include "ports/modem_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/local_clock.h"
#include "storage/comma_text.h"
#include "storage/hour_windows.h"

namespace {

using Entry = std::vector<std::string>;

// A "ModemList" entry: kind, address, comment, field 3, enabled, operators, hours, init, speed,
// flags.
// The operators are given as the list window shows them, one after another with "," between.
Entry ModemEntry(const std::string& address, const std::string& operators, const std::string& begin = "0",
                 const std::string& end = "24", const std::string& enabled = "1", const std::string& flags = "TN",
                 const std::string& speed = "19200", const std::string& kind = "Direct") {
    // Splits on commas, keeping empty names. For "a,b" (size 3): the first pass cuts "a" and moves
    // from to 2; the second finds no comma, clamps it to 3, cuts "b" and moves from to 4, which
    // ends the loop. An empty list yields one empty name because the loop runs while from equals
    // the size.
    std::vector<std::string> names;
    for (size_t from = 0; from <= operators.size();) {
        const size_t comma = std::min(operators.find(',', from), operators.size());
        names.push_back(operators.substr(from, comma - from));
        from = comma + 1;
    }
    // Field order matters: index 4 is the enabled flag, 5 the operators as comma text, 6 and 7 the
    // hours, 8 the init string, 9 the speed and 10 the flags.
    return {kind, address, "comment", "", enabled, storage::FieldsToCommaText(names), begin, end, "AT&F", speed, flags};
}

// Installs itself as the local clock for its lifetime and unhooks in the destructor, so two live
// at once would clash. Minute 30 keeps the time inside the hour under test.
class FixedClock final : public platform::LocalClock {
public:
    explicit FixedClock(int hour) : hour_(hour) { platform::SetLocalClock(this); }
    ~FixedClock() override { platform::SetLocalClock(nullptr); }
    platform::LocalTime Now() const override {
        using namespace std::chrono;
        return local_days{year{2026} / 6 / 15} + hours(hour_) + minutes(30);
    }

private:
    int hour_;
};

// Only two entries survive: COM2 is disabled, the second COM1 repeats an address, and the COM9
// entry has too few fields.
TEST(ModemListLoadTest, ReadsEnabledEntriesOnceEachWithSubstitutes) {
    TModemList pool;
    pool.LoadEntries({
        ModemEntry("COM1", "МТС,Билайн", "22", "6", "1", "PR", "9600"),
        ModemEntry("COM2", "МТС", "0", "24", "0"),              // disabled
        ModemEntry("COM1", "Мегафон"),                           // second entry of the same address
        ModemEntry("127.0.0.1:4001", "Не важно", "x", "25", "1", "T", "fast", "TCP_IP"),
        Entry{"Direct", "COM9", "too few fields"},
    });
    ASSERT_EQ(pool.Count(), 2);

    const ModemDataItem serial = pool.GetItem(0);
    EXPECT_EQ(serial.type, kModemOverSerial);
    EXPECT_EQ(serial.address, "COM1");
    EXPECT_EQ(serial.operators, (std::vector<std::string>{"МТС", "Билайн"}));
    // A window of 22 to 6 is kept as given and wraps past midnight.
    EXPECT_EQ(serial.beginHour, 22);
    EXPECT_EQ(serial.endHour, 6);
    EXPECT_EQ(serial.initString, "AT&F");
    EXPECT_EQ(serial.speed, 9600);
    // Flags "PR" mean pulse dialling with RTS/CTS; the default "TN" used elsewhere means tone
    // dialling.
    EXPECT_FALSE(serial.toneDial);
    EXPECT_TRUE(serial.rtsCts);

    const ModemDataItem tcp = pool.GetItem(1);
    EXPECT_EQ(tcp.type, kModemOverTcp);
    // The unreadable hours "x" and "25" and the speed "fast" fall back to 0, 24 and 19200.
    EXPECT_EQ(tcp.beginHour, 0);
    EXPECT_EQ(tcp.endHour, 24);
    EXPECT_EQ(tcp.speed, 19200);
    // One letter of flags: neither flag, rather than a read past the field.
    EXPECT_FALSE(tcp.toneDial);
    EXPECT_FALSE(tcp.rtsCts);

    // An index past the end yields an empty item whose end hour is still 24.
    EXPECT_EQ(pool.GetItem(2).address, "");
    EXPECT_EQ(pool.GetItem(2).endHour, 24);
}

// Reloading the same entries resets the busy flag and the error count of every modem.
TEST(ModemListLoadTest, ReloadFreesEveryModemAndClearsItsErrors) {
    TModemList pool;
    const std::vector<Entry> entries = {ModemEntry("COM1", "Не важно")};
    pool.LoadEntries(entries);
    FixedClock clock(12);
    ASSERT_EQ(pool.AcquireModem("МТС"), 0);
    pool.AddError("COM1");
    pool.LoadEntries(entries);
    EXPECT_FALSE(pool.GetItem(0).busy);
    EXPECT_EQ(pool.GetItem(0).errorCount, 0);
}

struct AcquireCase {
    const char* name;
    std::vector<Entry> modems;
    std::vector<std::string> busy;    // addresses taken before
    std::vector<std::string> broken;  // addresses with five failed initialisations
    std::string op;
    int hour;
    // The index AcquireModem should return, or -1 when no modem fits.
    int expected;
};

void PrintTo(const AcquireCase& c, std::ostream* out) { *out << c.name; }

class AcquireModemTest : public testing::TestWithParam<AcquireCase> {};

TEST_P(AcquireModemTest, TakesTheFirstFittingModem) {
    const AcquireCase& c = GetParam();
    TModemList pool;
    pool.LoadEntries(c.modems);
    FixedClock clock(c.hour);
    for (const std::string& address : c.busy) {
        const int index = pool.IndexOf(address);
        ASSERT_GE(index, 0);
        // Taking a modem by its own operator list marks it busy; take until it is this one.
        while (!pool.GetItem(index).busy) ASSERT_GE(pool.AcquireModem("Не важно"), 0);
    }
    // Modems taken on the way to a busy one but not listed as busy are freed again, so only the
    // case's addresses stay taken.
    for (int index = 0; index < pool.Count(); ++index) {
        if (pool.GetItem(index).busy &&
            std::find(c.busy.begin(), c.busy.end(), pool.GetItem(index).address) == c.busy.end())
            pool.Release(pool.GetItem(index).address);
    }
    for (const std::string& address : c.broken) {
        // Six errors, one more than the limit, check that the count stops at kMaxErrors.
        for (int i = 0; i < 6; ++i) pool.AddError(address);
        ASSERT_EQ(pool.GetItem(pool.IndexOf(address)).errorCount, TModemList::kMaxErrors);
    }
    const int taken = pool.AcquireModem(c.op);
    EXPECT_EQ(taken, c.expected);
    if (taken >= 0) {
        EXPECT_TRUE(pool.GetItem(taken).busy);
    }
}

const std::vector<Entry> kTwoAny = {ModemEntry("COM1", "Не важно"), ModemEntry("COM2", "Не важно")};
const std::vector<Entry> kNight = {ModemEntry("COM1", "МТС", "22", "6")};
const std::vector<Entry> kByOperator = {ModemEntry("COM1", "Билайн"), ModemEntry("COM2", "мтс,Мегафон")};

INSTANTIATE_TEST_SUITE_P(
    Pool, AcquireModemTest,
    testing::Values(AcquireCase{"first_free", kTwoAny, {}, {}, "МТС", 12, 0},
                    AcquireCase{"first_busy_takes_second", kTwoAny, {"COM1"}, {}, "МТС", 12, 1},
                    AcquireCase{"both_busy", kTwoAny, {"COM1", "COM2"}, {}, "МТС", 12, -1},
                    AcquireCase{"out_of_service_skipped", kTwoAny, {}, {"COM1"}, "МТС", 12, 1},
                    AcquireCase{"night_modem_at_23", kNight, {}, {}, "МТС", 23, 0},
                    AcquireCase{"night_modem_at_5", kNight, {}, {}, "МТС", 5, 0},
                    AcquireCase{"night_modem_not_at_6", kNight, {}, {}, "МТС", 6, -1},
                    AcquireCase{"night_modem_not_at_21", kNight, {}, {}, "МТС", 21, -1},
                    AcquireCase{"operator_in_other_case", kByOperator, {}, {}, "МТС", 12, 1},
                    AcquireCase{"latin_operator_in_other_case", {ModemEntry("COM1", "Beeline")}, {}, {}, "BEELINE", 12, 0},
                    AcquireCase{"operator_not_served", kByOperator, {}, {}, "Теле2", 12, -1},
                    AcquireCase{"any_operator_asked", kByOperator, {}, {}, "Не важно", 12, 0},
                    AcquireCase{"any_operator_served_in_other_case", {ModemEntry("COM1", "НЕ ВАЖНО")}, {}, {}, "Теле2", 12, 0},
                    AcquireCase{"empty_pool", {}, {}, {}, "МТС", 12, -1}),
    [](const testing::TestParamInfo<AcquireCase>& info) { return info.param.name; });

struct HourCase {
    const char* name;
    std::vector<Entry> modems;
    std::vector<std::string> broken;
    int deviceFrom, deviceTo;
    int hour;
    bool found;
    int nextHour;
};

void PrintTo(const HourCase& c, std::ostream* out) { *out << c.name; }

class FindModemHourTest : public testing::TestWithParam<HourCase> {};

TEST_P(FindModemHourTest, AnswersTheEarliestHourOfDeviceAndModem) {
    const HourCase& c = GetParam();
    TModemList pool;
    pool.LoadEntries(c.modems);
    for (const std::string& address : c.broken) {
        for (int i = 0; i < TModemList::kMaxErrors; ++i) pool.AddError(address);
    }
    // nextHour counts hours from the start of today, and 48 means no hour was found. For a 12–18
    // modem at hour 19 the next chance is tomorrow at 12, so 24 + 12 = 36.
    int nextHour = -1;
    EXPECT_EQ(pool.FindModemHour("МТС", c.hour, HourWindows(c.deviceFrom, c.deviceTo), nextHour), c.found);
    EXPECT_EQ(nextHour, c.nextHour);
}

INSTANTIATE_TEST_SUITE_P(
    Pool, FindModemHourTest,
    testing::Values(
        HourCase{"no_overlap", {ModemEntry("COM1", "МТС", "20", "6")}, {}, 8, 17, 10, false, 48},
        HourCase{"available_now", {ModemEntry("COM1", "МТС", "12", "18")}, {}, 0, 24, 14, true, 14},
        HourCase{"next_day", {ModemEntry("COM1", "МТС", "12", "18")}, {}, 0, 24, 19, true, 36},
        HourCase{"later_today", {ModemEntry("COM1", "МТС", "12", "18")}, {}, 0, 24, 9, true, 12},
        HourCase{"earliest_of_two", {ModemEntry("COM1", "МТС", "15", "18"), ModemEntry("COM2", "МТС", "11", "13")}, {}, 0, 24, 9, true, 11},
        HourCase{"out_of_service_not_counted", {ModemEntry("COM1", "МТС", "12", "18")}, {"COM1"}, 0, 24, 14, false, 48},
        HourCase{"operator_not_served", {ModemEntry("COM1", "Билайн")}, {}, 0, 24, 14, false, 48}),
    [](const testing::TestParamInfo<HourCase>& info) { return info.param.name; });

TEST(ModemListErrorsTest, CountStopsAtFiveAndClears) {
    TModemList pool;
    pool.LoadEntries({ModemEntry("COM1", "МТС")});
    for (int i = 0; i < 6; ++i) pool.AddError("COM1");
    EXPECT_EQ(pool.GetItem(0).errorCount, 5);
    // An error for an address outside the pool changes nothing.
    pool.AddError("COM5");  // not in the pool: nothing
    pool.ClearErrors("COM1");
    EXPECT_EQ(pool.GetItem(0).errorCount, 0);
}

}  // namespace
