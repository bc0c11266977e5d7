#pragma once
// The base layout of day and hour records: a head whose optional fields the device's flags
// choose, then the float area, a row of device floats each present or absent by flag; the
// record line writes a main part and, for some devices, a tail. Day and hour records differ
// only in where the head's values lie and how wide they are (a BaseHead each); which values a
// record holds, where its floats lie and in which order the line writes them is declared once,
// in base_layout.cpp, and serves both.

#include <optional>
#include <span>

#include "reader/record_columns.h"

class LorvenixiveDataClass;

// The head of one archive's base records.
struct BaseHead {
    // The head's size: the fixed part, plus each optional part the device's flags call for.
    int fixedSize;
    int tnorm2Size;  // with W1Bit14 or HasIdentWord2
    int lfSize;      // with SeriesL or SeriesF
    int g5Size;      // with SeriesG5
    // The head values of the main part, after its floats; the last one declares whether a blank
    // follows it when no tail does.
    std::span<const ColumnDecl<LorvenixiveDataClass>> main;
    // The head values the tail may write; one an archive's records do not hold stays empty.
    std::optional<Field> tnorm2, tnorm2OfG5;                   // TNORM2 without, with SeriesG5
    std::optional<Field> tsuhost, tavaria, tnkp, errorCode, modes;  // the L and F head
    std::optional<Field> tnorm3, errorCode2, tavaria2, tdeltat2;    // the G5 head
};

// The columns of a base-layout record line.
RecordColumns BaseLayoutColumns(const LorvenixiveDataClass& job, const BaseHead& head);

// The offset just past the float area.
int BaseFloatAreaEnd(const LorvenixiveDataClass& job, const BaseHead& head);

// The volume layout has no tail; for the devices whose base line writes one, its line ends with
// the blank that would have led the tail.
void EndVolumeLinesAsWithoutTail(RecordColumns& columns, const LorvenixiveDataClass& job);
// M4 comes with M3 (when W1Bit6 is clear): W1Mode 2, TopByteIs34 or SeriesG5.
bool M4WithM3(const LorvenixiveDataClass& job);
