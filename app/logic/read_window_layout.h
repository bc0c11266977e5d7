#pragma once
// What each connection kind of the reading window shows and enables: the caption of the number
// box and its width, the dial and operator controls, the first frame of the connection picture,
// and which of the three read buttons may be pressed while no job runs.

#include <optional>
#include <string>

enum ReadWindowKind : int {
    kKindDirect = 0,
    kKindModem = 1,
    kKindTcp = 2,
    kKindArchiver = 4,
    kKindLastUsed = 5,  // only asked for when the window opens; the history decides
};

struct ReadWindowLayout {
    bool archiver = false;           // the archiver layout: no kind, number or dial controls
    std::string numberCaption;       // empty: unchanged
    int numberWidth = 0;             // 0: unchanged
    bool dialControls = false;       // the dial button and the operator controls
    std::optional<int> pictureFrame; // first frame of the connection picture; none: no picture
    bool readEnabled = false;        // "Считать новое"
    bool readAllEnabled = false;     // "Считать всё"
    bool clearEnabled = false;       // "Текущие данные" or, for the archiver, "&2. Очистить архив"
};

// The layout of the kind; kinds the window does not know get the archiver's "nothing to
// choose" state with every button disabled, so no job can start without a line.
ReadWindowLayout LayoutFor(int connectType);

// The window caption of a kind chosen in the kind group, and of the archiver layout.
std::string KindCaption(int connectType);
