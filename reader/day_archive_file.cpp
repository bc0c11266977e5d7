// The day archive file and the day totals file that is created with it.

#include <span>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/day_layouts.h"
#include "reader/day_totals_layouts.h"
#include "reader/lorvenixive_data.h"

namespace {

// Builds the date text from the first four bytes of a record, in the date form that Series7
// selects.
std::string DateTextOf(const LorvenixiveDataClass& job, const uint8_t* record) {
    return RecordDateText(std::span<const uint8_t, 4>(record, 4), job.Series7);
}

}  // namespace

// Sets DayEndText from the record that is in RecvData when the files open. Then it creates the day
// file and, only if that works, the totals file. Each header's column-name line comes from the
// same column list that later builds that file's record lines, so the names and the values line
// up.
bool LorvenixiveDataClass::OpenDayFiles() {
    DayEndText = DateTextOf(*this, RecvData);
    MainFile = ArchiveTextFile::Create(
        Folder, DayFileName,
        ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::Day,
                           DayLineColumns(*this).ColumnLine()));
    if (MainFile == nullptr) return false;
    TotalsFile = ArchiveTextFile::Create(
        Folder, TotalFileName,
        ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::DayTotals,
                           DayTotalsColumns(*this).ColumnLine()));
    return TotalsFile != nullptr;
}

bool LorvenixiveDataClass::WriteDayRecord() {
    if (MainFile == nullptr || TotalsFile == nullptr) return false;
    DayBeginText = DateTextOf(*this, RecvData);
    bool written = MainFile->Put(DayLineColumns(*this).RecordLine(DayBeginText, RecvData));
    if (DayRecordsCarryTotals(*this)) {
        // Put is evaluated before `written`, so the totals line is still written after a failed
        // day line. The result is false if either write failed.
        written = TotalsFile->Put(DayTotalsColumns(*this).RecordLine(DayBeginText, RecvData)) &&
                  written;
    }
    return written;
}
