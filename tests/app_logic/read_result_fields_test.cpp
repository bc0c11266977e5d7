/*
 * Tests FieldsFilledBy, which maps a job event code to the result fields it fills and the job text
 * each field is read from. File codes fill one field and range codes fill a begin and end pair.
 * Codes that only add a line, and the end-of-job code 104, fill none.
 */
#include "app/logic/read_result_fields.h"

#include <gtest/gtest.h>

TEST(ReadResultFields, EachCodeFillsItsFieldsFromTheJobsTexts) {
    using Job = LorvenixiveDataClass;
    using F = ResultField;
    const struct {
        int code;
        std::vector<ResultFieldSource> sources;
    } cases[] = {
        {6, {{F::DeviceName, &Job::DeviceNumber}}},
        {8, {{F::HourFile, &Job::HourFileName}}},
        {9, {{F::DayFile, &Job::DayFileName}}},
        {23, {{F::MonthFile, &Job::MonthFileName}}},
        {18, {{F::DayBegin, &Job::DayBeginText}, {F::DayEnd, &Job::DayEndText}}},
        {19, {{F::HourBegin, &Job::HourBeginText}, {F::HourEnd, &Job::HourEndText}}},
        {26, {{F::MonthBegin, &Job::MonthBeginText}, {F::MonthEnd, &Job::MonthEndText}}},
        {20, {{F::Journal, &Job::JurnalDateText}}},
        // Codes that only add a line, and the end of the job, fill nothing.
        {5, {}},
        {21, {}},
        {22, {}},
        {104, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FieldsFilledBy(c.code), c.sources);
    }
}
