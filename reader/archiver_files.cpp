/*
 * Opens the archive files of one archiver download and hands them to the job as MainFile and
 * TotalsFile. When a kind's file names are not yet in created_, the job's own direct-reading
 * openers make them, and the names they leave open are recorded. Later openings go through
 * CreateOrAppend, which appends to a recorded name or creates the file with its header block.
 * Because created_ lasts as long as the ArchiverFiles object, a device number met again later in
 * the stream finds its files already recorded.
 */
#include "reader/archiver_files.h"

#include <span>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/day_layouts.h"
#include "reader/day_totals_layouts.h"
#include "reader/hour_layouts.h"
#include "reader/lorvenixive_data.h"
#include "reader/month_layouts.h"

namespace {

// The column-name line a kind's file starts with, as its opener writes it.
std::string ColumnLine(const LorvenixiveDataClass& job, ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Day: return DayLineColumns(job).ColumnLine();
        case ArchiveKind::DayTotals: return DayTotalsColumns(job).ColumnLine();
        case ArchiveKind::Hour: return HourLineColumns(job).ColumnLine();
        // Only Series7 devices have month layouts; the others' month files get an empty line.
        case ArchiveKind::Month: return job.Series7 ? MonthLineColumns(job).ColumnLine() : std::string();
        case ArchiveKind::MonthTotals: return job.Series7 ? MonthTotalsColumns(job).ColumnLine() : std::string();
        // Journal files get no column line here; the empty string after the switch serves them.
        case ArchiveKind::Journal: break;
    }
    return {};
}

// The newest record's text, set when the kind's file is first opened for the device.
void SetEndTextIfNone(std::string& endText, const LorvenixiveDataClass& job) {
    // Set only while empty, so the first record that opens the kind's file gives the text and
    // later reopenings keep it. RecvData must hold at least the four stamp bytes.
    if (endText.empty()) endText = RecordDateText(std::span<const uint8_t, 4>(job.RecvData, 4), job.Series7);
}

}  // namespace

std::unique_ptr<ArchiveTextFile> ArchiverFiles::CreateOrAppend(const LorvenixiveDataClass& job,
                                                        const std::string& fileName, ArchiveKind kind) {
    // Reopening at the end keeps what was written and adds no second header.
    if (Created(fileName)) return ArchiveTextFile::Append(job.Folder, fileName);
    auto file = ArchiveTextFile::Create(job.Folder, fileName,
                                        ArchiveHeaderBlock(job.DeviceNumber, job.ConfigLine, kind, ColumnLine(job, kind)));
    // A failed create is not recorded, so the next opening tries to create it again, header
    // included.
    if (file != nullptr) created_.insert(fileName);
    return file;
}

bool ArchiverFiles::OpenDay(LorvenixiveDataClass& job) {
    // Both names must be new. If one was already made, for instance the totals file by
    // OpenDayTotals under the same name, both go through CreateOrAppend, so that file is appended
    // to rather than made again.
    if (!Created(job.DayFileName) && !Created(job.TotalFileName)) {
        // The first meeting: the opener of a direct reading.
        const bool opened = job.OpenDayFiles();
        // Recorded by whether the opener left the file set, not by its return value, so a file
        // made by a partly failing opener still counts as created.
        if (job.MainFile != nullptr) created_.insert(job.DayFileName);
        if (job.TotalsFile != nullptr) created_.insert(job.TotalFileName);
        return opened;
    }
    job.MainFile = CreateOrAppend(job, job.DayFileName, ArchiveKind::Day);
    if (job.MainFile == nullptr) return false;
    job.TotalsFile = CreateOrAppend(job, job.TotalFileName, ArchiveKind::DayTotals);
    if (job.TotalsFile == nullptr) return false;
    SetEndTextIfNone(job.DayEndText, job);
    return true;
}

bool ArchiverFiles::OpenHour(LorvenixiveDataClass& job) {
    if (!Created(job.HourFileName)) {
        const bool opened = job.CreateHourFile();
        if (job.MainFile != nullptr) created_.insert(job.HourFileName);
        return opened;
    }
    job.MainFile = CreateOrAppend(job, job.HourFileName, ArchiveKind::Hour);
    if (job.MainFile == nullptr) return false;
    SetEndTextIfNone(job.HourEndText, job);
    return true;
}

bool ArchiverFiles::OpenMonth(LorvenixiveDataClass& job) {
    if (!Created(job.MonthFileName) && !Created(job.MonthTotalFileName)) {
        const bool opened = job.CreateMonthFiles();
        if (job.MainFile != nullptr) created_.insert(job.MonthFileName);
        if (job.TotalsFile != nullptr) created_.insert(job.MonthTotalFileName);
        return opened;
    }
    job.MainFile = CreateOrAppend(job, job.MonthFileName, ArchiveKind::Month);
    if (job.MainFile == nullptr) return false;
    job.TotalsFile = CreateOrAppend(job, job.MonthTotalFileName, ArchiveKind::MonthTotals);
    if (job.TotalsFile == nullptr) return false;
    SetEndTextIfNone(job.MonthEndText, job);
    return true;
}

// Only TotalsFile is set; MainFile is left as it is.
bool ArchiverFiles::OpenDayTotals(LorvenixiveDataClass& job, const std::string& fileName) {
    job.TotalsFile = CreateOrAppend(job, fileName, ArchiveKind::DayTotals);
    return job.TotalsFile != nullptr;
}
