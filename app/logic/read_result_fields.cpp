/*
 * Maps each status code to the result fields it fills, pairing each field with a pointer to the
 * job member that holds its text, so the window reads job.*source.text for every pair returned.
 */
#include "app/logic/read_result_fields.h"

#include "protocol/read_status.h"

std::vector<ResultFieldSource> FieldsFilledBy(int code) {
    using Job = LorvenixiveDataClass;
    switch (code) {
        case kStatusNumberReceived: return {{ResultField::DeviceName, &Job::DeviceNumber}};
        case kStatusHourArchive: return {{ResultField::HourFile, &Job::HourFileName}};
        case kStatusDayArchive: return {{ResultField::DayFile, &Job::DayFileName}};
        case kStatusMonthArchive: return {{ResultField::MonthFile, &Job::MonthFileName}};
        // Record codes fill two fields at once, the begin and the end text of their archive.
        case kStatusDayRecord:
            return {{ResultField::DayBegin, &Job::DayBeginText}, {ResultField::DayEnd, &Job::DayEndText}};
        case kStatusHourRecord:
            return {{ResultField::HourBegin, &Job::HourBeginText}, {ResultField::HourEnd, &Job::HourEndText}};
        case kStatusMonthRecord:
            return {{ResultField::MonthBegin, &Job::MonthBeginText}, {ResultField::MonthEnd, &Job::MonthEndText}};
        case kStatusJournalRecord: return {{ResultField::Journal, &Job::JurnalDateText}};
        // Any other code, failures included, fills nothing, and the caller changes no field.
        default: return {};
    }
}
