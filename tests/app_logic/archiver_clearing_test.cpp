// Clearing the archiver over a real serial line to the simulated archiver: its content goes only
// when it is there and confirms the command.

#include "app/logic/archiver_clearing.h"

#include <gtest/gtest.h>

#include <optional>

#include "ports/rs232.h"
#include "sim/archiver_stream.h"
#include "sim/meter_catalog.h"
#include "sim/simulator.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

// Builds a simulated archiver whose dump archive holds one meter with one 32-byte day record, so a
// clear that goes through leaves that archive's records visibly empty.
sim::DeviceDescription ArchiverWithOneMeter() {
    sim::ArchivedMeter meter;
    meter.number = "777";
    meter.identValue = sim::IdentityOf(sim::Series::J).value1;
    meter.days = {std::vector<uint8_t>(32, 0x11)};
    sim::DeviceDescription archiver = sim::ArchiverHolding(sim::DumpPackets({meter}));
    archiver.announcePeriod = 100ms;
    return archiver;
}

}  // namespace

// Each case builds its own simulator, so a fault queued for one case never reaches the next.
TEST(ArchiverClearing, TheContentGoesOnlyWhenTheArchiverConfirms) {
    const struct {
        const char* name;
        std::optional<sim::Fault> fault;
        ArchiverClearing outcome;
    } cases[] = {
        {"confirmed", std::nullopt, ArchiverClearing::Cleared},
        {"other status", sim::Fault::Status(0x02), ArchiverClearing::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatorOptions options;
        options.byteTimeout = 300ms;
        sim::Simulator archiver(ArchiverWithOneMeter(), options);
        ASSERT_TRUE(archiver.StartPty()) << archiver.Error();
        // The queued fault makes the simulator answer the clear with status 0x02 instead of
        // confirming it, and the expected outcome for that case is Refused.
        if (c.fault) archiver.Faults().Push(*c.fault);
        RS232 line(19200, false);
        line.SetTimeout(500);
        EXPECT_EQ(ClearArchiverOn(&line, {archiver.SlavePath(), false}), c.outcome);
        const bool emptied = archiver.Device().archives.at(sim::kDumpCommand).records.empty();
        EXPECT_EQ(emptied, c.outcome == ArchiverClearing::Cleared);
    }
}

// A name inside a fresh, empty temporary folder opens nothing, so the clear reports LineFailed.
TEST(ArchiverClearing, ALineThatDoesNotOpenClearsNothing) {
    TempFolder folder;
    RS232 line(19200, false);
    EXPECT_EQ(ClearArchiverOn(&line, {(folder.Path() / "no-such-port").string(), false}), ArchiverClearing::LineFailed);
}
