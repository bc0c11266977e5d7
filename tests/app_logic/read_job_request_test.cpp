/*
 * Tests ReadJobRequestFor for each window kind. Direct and TCP lines belong to the job and keep
 * the window's read-all and hour choices, while a modem line is not the job's own. The archiver
 * always gets its port, gateway 0 and both reads.
 */
#include "app/logic/read_job_request.h"

#include <gtest/gtest.h>

#include "app/logic/read_window_layout.h"

TEST(ReadJobRequest, EachKindTellsItsJobItsLineAddressGatewayAndArchives) {
    const struct {
        int kind;
        bool readAll, hourArchive;
        bool ownLine;
        std::string connect;
        int gate;
        bool jobReadsAll, jobReadsHours;
    } cases[] = {
        {kKindDirect, false, true, true, "/dev/ttyS0", 7, false, true},
        {kKindTcp, true, false, true, "127.0.0.1:10001", 7, true, false},
        {kKindModem, false, false, false, "5551234", 7, false, false},
        // The archiver: its own port, gateway 0, and everything, whatever the window's choices.
        {kKindArchiver, false, false, true, "/dev/ttyUSB0", 0, true, true},
    };
    // Each row takes the connect text at its own index; the archiver ignores its text and uses the
    // port argument instead.
    const std::string numbers[] = {"/dev/ttyS0", "127.0.0.1:10001", "5551234", "ignored"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const ReadJobRequest request =
            ReadJobRequestFor(c.kind, c.readAll, c.hourArchive, 7, numbers[i], "/dev/ttyUSB0");
        EXPECT_EQ(request.ownLine, c.ownLine) << c.kind;
        EXPECT_EQ(request.connect, c.connect) << c.kind;
        EXPECT_EQ(request.gate, c.gate) << c.kind;
        EXPECT_EQ(request.readAll, c.jobReadsAll) << c.kind;
        EXPECT_EQ(request.hourArchive, c.jobReadsHours) << c.kind;
    }
}
