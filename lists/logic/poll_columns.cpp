/*
 * Lays out the poll window's column edges and a row's full width.
 */
#include "lists/logic/poll_columns.h"

#include <algorithm>

PollColumnEdges PollColumnEdgesFor(const std::array<int, kPollColumnCount>& textWidths) {
    PollColumnEdges edges = kPollColumnFrom;
    for (int column = 1; column < kPollColumnCount; ++column) {
        const auto before = static_cast<size_t>(column - 1);
        const int drawnWidth = kPollColumnFrom[before + 1] - kPollColumnFrom[before];
        const int textRoom = textWidths[before] + 2 * kPollColumnInset;
        // Each edge is the previous computed edge plus the wider of the drawn width and the text
        // with its insets, so later columns shift. A state text of 120 gives edge 1 at 2 + 126 =
        // 128 rather than 113.
        edges[before + 1] = edges[before] + std::max(drawnWidth, textRoom);
    }
    return edges;
}

int PollRowWidth(const PollColumnEdges& edges, int widestComment) {
    return edges[kColumnComment] + kPollColumnInset + std::max(widestComment, 0) + kPollColumnInset;
}
