#pragma once
// Where the columns of a poll window row begin: the drawing's own left edges, each column
// widened where its title or the widest text its rows show needs more room, so that nothing is
// cut or runs into the next column whatever font the desktop gives.

#include <array>

enum PollColumn : int { kColumnState, kColumnPause, kColumnAddress, kColumnGate, kColumnComment };
constexpr int kPollColumnCount = 5;

using PollColumnEdges = std::array<int, kPollColumnCount>;

// The left edges of the drawing, from the start of a row's drawing area; the separators fall on
// every edge but the first.
constexpr PollColumnEdges kPollColumnFrom{2, 113, 193, 346, 376};
// A title and a cell's text begin this far right of their column's edge.
constexpr int kPollColumnInset = 3;

// The edges for the given widths of the widest text of each column (its title or a text of its
// rows): every column at least as wide as the drawing makes it, and wide enough for that text
// with the inset on both sides. The last column runs to the row's end.
PollColumnEdges PollColumnEdgesFor(const std::array<int, kPollColumnCount>& textWidths);

// The width a row needs, from the start of its drawing area: up to the comment column and the
// widest comment with the inset on both sides. A list wider than that draws the comment column
// to its edge, so it scrolls sideways only when a comment needs more.
int PollRowWidth(const PollColumnEdges& edges, int widestComment);
