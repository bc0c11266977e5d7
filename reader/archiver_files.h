#pragma once
// The archive files of one archiver download. A kind's files are created, with their header
// block, the first time the download meets the kind for a device number; when the kind comes
// again (its run interrupted by packets of another type, day or month records in both the
// one-packet and the two-packet form, or the same device number later in the stream) its files
// are reopened at their end, so that nothing already written is lost and no second header
// appears. The opened files go to the job's MainFile and TotalsFile.

#include <memory>
#include <set>
#include <string>

#include "reader/archive_file_names.h"
#include "reader/archive_text_file.h"

class LorvenixiveDataClass;

class ArchiverFiles {
public:
    // The day file and the day totals file, from the job's DayFileName and TotalFileName.
    bool OpenDay(LorvenixiveDataClass& job);
    // The hour file, from HourFileName.
    bool OpenHour(LorvenixiveDataClass& job);
    // The month file and the month totals file, from MonthFileName and MonthTotalFileName.
    bool OpenMonth(LorvenixiveDataClass& job);
    // The day totals file alone, named `fileName`, as TotalsFile.
    bool OpenDayTotals(LorvenixiveDataClass& job, const std::string& fileName);

private:
    // The file reopened at its end when this download created it, else created with the
    // header of its kind.
    std::unique_ptr<ArchiveTextFile> CreateOrAppend(const LorvenixiveDataClass& job, const std::string& fileName,
                                              ArchiveKind kind);
    bool Created(const std::string& fileName) const { return created_.count(fileName) != 0; }

    std::set<std::string> created_;
};
