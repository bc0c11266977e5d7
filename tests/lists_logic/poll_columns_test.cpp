#include "lists/logic/poll_columns.h"

#include <gtest/gtest.h>

namespace {

TEST(PollColumns, EachColumnKeepsItsDrawnWidthAndWidensForItsTitle) {
    struct Case {
        const char* name;
        std::array<int, kPollColumnCount> titleWidths;
        PollColumnEdges expected;
    };
    const Case cases[] = {
        {"every title fits", {60, 40, 120, 24, 70}, {2, 113, 193, 346, 376}},
        {"titles that just fit", {105, 74, 147, 24, 500}, {2, 113, 193, 346, 376}},
        // "Шлюз:" wider than the 30 pixels of its column: only the comment moves.
        {"gateway title too wide", {60, 40, 120, 38, 70}, {2, 113, 193, 346, 390}},
        // A wide first title moves every column after it by as much.
        {"state title too wide", {120, 40, 120, 24, 70}, {2, 128, 208, 361, 391}},
        {"several too wide", {60, 90, 160, 40, 70}, {2, 113, 209, 375, 421}},
    };
    for (const Case& c : cases) EXPECT_EQ(PollColumnEdgesFor(c.titleWidths), c.expected) << c.name;
}

}  // namespace
