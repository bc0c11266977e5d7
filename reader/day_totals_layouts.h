#pragma once
// The layouts of the day totals: the totals part that the day records of most devices carry,
// and the 48-byte totals block of the others. Each is one ordered list of columns
// (reader/record_columns.h) from which both the totals file's column-name line and its totals
// lines are built.

#include "reader/record_columns.h"

class LorvenixiveDataClass;

// Whether each day record of the device gives a totals line (circuits and three-system
// layouts always; volume and base layouts with DayRecordTotals).
bool DayRecordsCarryTotals(const LorvenixiveDataClass& job);

// The columns of the totals lines: of the totals part within the day record (offsets from the
// record's start) when the records carry totals, otherwise of the totals block.
RecordColumns DayTotalsColumns(const LorvenixiveDataClass& job);

// The columns of the totals block that devices without totals in their day records give once
// per job (offsets from the block's start).
RecordColumns DayTotalsBlockColumns(const LorvenixiveDataClass& job);
