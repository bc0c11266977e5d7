/*
 * The month line reuses the day line's columns, and the month-totals line reuses the day-totals
 * line's columns.
 */
#include "reader/month_layouts.h"

#include "reader/day_layouts.h"
#include "reader/day_totals_layouts.h"
#include "reader/lorvenixive_data.h"

RecordColumns MonthLineColumns(const LorvenixiveDataClass& job) { return DayLineColumns(job); }

RecordColumns MonthTotalsColumns(const LorvenixiveDataClass& job) { return DayTotalsColumns(job); }
