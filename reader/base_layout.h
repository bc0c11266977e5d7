#pragma once
// The base layout of day and hour records: a head whose optional parts the device's flags
// choose, then the float area, a row of device floats each present or absent by flag; the
// record line writes a main part and, for some devices, a tail. Day and hour records differ
// only in where the head's values lie and how wide they are, so one table (base_layout.cpp)
// declares every value, the flags under which a record holds and a line writes it, and its
// place in each of the two records.

#include "reader/record_columns.h"

class LorvenixiveDataClass;

enum class BaseRecord { Day, Hour };

// The columns of a base-layout record line.
RecordColumns BaseLayoutColumns(const LorvenixiveDataClass& job, BaseRecord record);

// The offset just past the float area.
int BaseFloatAreaEnd(const LorvenixiveDataClass& job, BaseRecord record);

// The volume layout has no tail; for the devices whose base line writes one, its line ends with
// the blank that would have led the tail.
void EndVolumeLinesAsWithoutTail(RecordColumns& columns, const LorvenixiveDataClass& job);

// M4 comes with M3 (when W1Bit6 is clear): W1Mode 2, TopByteIs34 or SeriesG5.
bool M4WithM3(const LorvenixiveDataClass& job);
