#pragma once
// The layouts of a month record of a Series7 meter and its two lines: the month line in the
// month file and the counter line in the month-totals file, both taken from the same record.
// Each is one ordered list of columns (reader/record_columns.h) from which both the file's
// column-name line and its record lines are built. Devices without Series7 have no month
// layout: their month files hold an empty column line and no record lines.

#include "reader/record_columns.h"

class LorvenixiveDataClass;

// The month line: TWORK, THV, then the 21 values of each circuit block.
RecordColumns MonthLineColumns(const LorvenixiveDataClass& job);

// The month-totals line: the 32-bit TWORK after the last circuit block, then TNORM and the
// seven doubles of each totals circuit block.
RecordColumns MonthTotalsColumns(const LorvenixiveDataClass& job);
