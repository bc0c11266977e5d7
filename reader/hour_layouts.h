#pragma once
// The layouts of an hour record and its line in the hour file. The identification flags of the
// device pick the layout and, within the base layout, the values present; each layout is one
// ordered list of columns (reader/record_columns.h) from which both the hour file's
// column-name line and its record lines are built, so the two always name the same values.

#include <cstdint>
#include <string>

#include "reader/record_columns.h"

class LorvenixiveDataClass;

enum class HourLayout { Register, Circuits, ThreeSystem, Volume, Base };

// The first layout whose condition holds: RegMode, Series7, ThreeSystemLayout,
// VolumeOnlyLayout, else the base layout. The column line follows the same choice, so a device
// with both Series7 and RegMode gets the register layout's names over its register lines.
HourLayout HourLayoutOf(const LorvenixiveDataClass& job);

// The columns of the hour line of the device's records.
RecordColumns HourLineColumns(const LorvenixiveDataClass& job);

// The date text that begins the line of the record: date, hour and minute in the register
// layout; date and hour, in the Series7 or the base byte order, otherwise.
std::string HourLineDateText(const LorvenixiveDataClass& job, const std::uint8_t* record);
