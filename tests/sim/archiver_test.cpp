// The archiver: its announcement until the ready answer, its hour-archive flag, and clearing.

#include <gtest/gtest.h>

#include "meters.h"
#include "program_end.h"
#include "protocol/link_constants.h"

namespace {

using namespace std::chrono_literals;

sim::DeviceDescription Archiver(std::chrono::milliseconds period) {
    sim::DeviceDescription archiver;
    archiver.series = "archiver";
    archiver.MakeArchiver(0x0102, 0x01);
    archiver.announcePeriod = period;
    archiver.archives[5] = {sim::BlockFormat::Bits8, {{{0x01, 0x02, 0x03}, {}}}};
    return archiver;
}

TEST(Archiver, AnnouncesUntilTheReadyAnswer) {
    constexpr auto period = 120ms;
    sim::Simulator archiver(Archiver(period), Patience(300ms));
    // Timed from before the start: the calls can come late on a busy machine, never early, so
    // the third cannot arrive before two periods have passed.
    const auto start = std::chrono::steady_clock::now();
    auto line = ProgramEnd::Start(archiver, Transport::Pty);
    ASSERT_TRUE(line);
    for (int call = 0; call < 3; ++call) EXPECT_EQ(line->Receive(1), Bytes{0x80});
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2 * period);

    line->Send({0x00, 0x00, ArchiverReadyAnswer});
    // Once the archiver has taken the answer, only a call that crossed it can still be on the line.
    ASSERT_TRUE(archiver.Log().WaitForCount(sim::Direction::ToDevice, 3, 2s));
    line->Drain(20ms);
    EXPECT_EQ(line->Drain(3 * period), Bytes{});
    // Ready: it answers the data link, here its version word.
    EXPECT_EQ(line->Exchange({0x80, 0x02, 0xEF, 0x0F, 0x40, 0x00, 0x02}, 6), (Bytes{0x08, 0x01, 0x00, 0x01, 0x02, 0x03}));
}

TEST(Archiver, WakeSilencesItAndCommandSevenClears) {
    sim::Simulator archiver(Archiver(1300ms), Patience(300ms));
    auto line = ProgramEnd::Start(archiver, Transport::Pty);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Receive(1), Bytes{0x80});
    EXPECT_EQ(line->Exchange({0x80, 0x05}, 6), (Bytes{0x08, 0x01, 0x03, 0x01, 0x02, 0x03}));
    EXPECT_EQ(line->Exchange({0x08}, 0), Bytes{});
    EXPECT_EQ(line->Exchange({0x80, 0x07}, 2), (Bytes{0x08, 0x01}));
    EXPECT_TRUE(archiver.Device().archives.at(5).records.empty());
    EXPECT_EQ(line->Exchange({0x80, 0x05}, 2), (Bytes{0x08, 0x04}));
}

TEST(Archiver, HourArchiveFlagIsWrittenAndReadBack) {
    sim::Simulator archiver(Archiver(1300ms), Patience(300ms));
    auto line = ProgramEnd::Start(archiver, Transport::Pty);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Receive(1), Bytes{0x80});
    line->Send({ArchiverReadyAnswer});
    // The flag byte lies at 0x87/0x50 cell 0, sent unchanged.
    EXPECT_EQ(line->Exchange({0x80, 0x01, 0x87, 0x50, 0x00, 0x00, 0x01}, 3), (Bytes{0x08, 0x01, 0x00}));
    EXPECT_EQ(line->Exchange({0x00}, 1), Bytes{0x00});
    EXPECT_EQ(line->Exchange({0x80, 0x02, 0x87, 0x50, 0x00, 0x00, 0x01}, 5), (Bytes{0x08, 0x01, 0x00, 0x00, 0x00}));
}

}  // namespace
