#pragma once
// Which result fields of the reading window a job's status code fills, and from which of the
// job's published texts: the meter's number once it is known, each archive's file name as its
// reading begins, the first and last dates of each archive and the journal's last date as
// records arrive.

#include <string>
#include <vector>

#include "reader/lorvenixive_data.h"

enum class ResultField {
    DeviceName,
    HourFile,
    DayFile,
    MonthFile,
    HourBegin,
    HourEnd,
    DayBegin,
    DayEnd,
    MonthBegin,
    MonthEnd,
    Journal,
};

struct ResultFieldSource {
    ResultField field;
    std::string LorvenixiveDataClass::* text;
    bool operator==(const ResultFieldSource&) const = default;
};

// Empty for a code that fills no field.
std::vector<ResultFieldSource> FieldsFilledBy(int code);
