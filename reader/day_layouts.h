#pragma once
// The layouts of a day record and its day line. The identification flags of the device pick
// the layout and, within it, the values present; each layout is one ordered list of columns
// (reader/record_columns.h) from which both the day file's column-name line and its day lines
// are built.

#include <span>
#include <string>
#include <vector>

#include "reader/record_columns.h"

class LorvenixiveDataClass;

enum class DayLayout { Circuits, ThreeSystem, Volume, Base };

// The first layout whose condition holds: Series7, ThreeSystemLayout, VolumeOnlyLayout, else
// the base layout.
DayLayout DayLayoutOf(const LorvenixiveDataClass& job);

// The columns of the day line of the device's records.
RecordColumns DayLineColumns(const LorvenixiveDataClass& job);

// The names of the device floats of a three-system record, in record order (19, 22 or 40).
const std::vector<std::string>& ThreeSystemFloatNames(const LorvenixiveDataClass& job);

// The name of a value of circuit `circuit` (0 upwards) of a circuits-layout record: the stem
// and the circuit's number (1 upwards), or, for a value that comes three to a circuit
// (ofThree 0 to 2), the stem and the value's number counted over all circuits: V1 V2 V3 in
// the first circuit, V4 V5 V6 in the second.
std::string CircuitValueName(const char* stem, int ofThree, int circuit);

// A value of a circuit's group in a circuits-layout record, named by CircuitValueName.
struct CircuitColumn {
    const char* stem;
    int ofThree;  // -1: one per circuit; 0 to 2: which of the circuit's three
    Coding coding;
    int offset;  // within the circuit's group
};

// Adds the values of `circuits` circuits, circuit k's group starting at first + k * stride.
void AddCircuitColumns(RecordColumns& columns, std::span<const CircuitColumn> group, int circuits,
                       int first, int stride);
