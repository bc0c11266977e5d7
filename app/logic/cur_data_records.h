#pragma once
// The two records of one current-values reading, as the poll thread fills them and hands them
// to the window with its "values read" event.

#include "protocol/device_records.h"

struct CurDataRecords {
    TAllCurData current;
    TAllTotalData totals;
};
