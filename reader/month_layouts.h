#pragma once
// The layouts of a month record of a Series7 meter and its two lines: the month line in the
// month file and the counter line in the month-totals file, both taken from the same record.
// A month record of the F7 platform is laid out as its day record: TWORK and THV, a block of
// 62 bytes per circuit, then the 32-bit TWORK and 60 bytes of counters per circuit. So the
// month files take their columns from the day files' circuits layouts, one list per layout
// for both kinds. Devices without Series7 have no month layout: their month files hold an
// empty column line and no record lines.

#include "reader/record_columns.h"

class LorvenixiveDataClass;

// The month line of a Series7 device: TWORK, THV, then the 21 values of each circuit block.
RecordColumns MonthLineColumns(const LorvenixiveDataClass& job);

// The month-totals line of a Series7 device: the 32-bit TWORK after the last circuit block,
// then TNORM and the seven doubles of each totals circuit block.
RecordColumns MonthTotalsColumns(const LorvenixiveDataClass& job);
