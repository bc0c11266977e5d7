// The month file and the month-totals file of a Series7 device: their header blocks and one
// line in each per month record.

#include <span>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/lorvenixive_data.h"
#include "reader/month_layouts.h"

namespace {

std::string MonthRecordText(const LorvenixiveDataClass& job) {
    return RecordDateText(std::span<const std::uint8_t, 4>(job.RecvData, 4), job.Series7);
}

// Only Series7 devices have month layouts; the others' month files get an empty column line.
std::string ColumnLineOf(const LorvenixiveDataClass& job, RecordColumns (*columns)(const LorvenixiveDataClass&)) {
    return job.Series7 ? columns(job).ColumnLine() : std::string();
}

}  // namespace

bool LorvenixiveDataClass::CreateMonthFiles() {
    MainFile = ArchiveTextFile::Create(
        Folder, MonthFileName,
        ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::Month, ColumnLineOf(*this, MonthLineColumns)));
    if (MainFile == nullptr) return false;
    MonthEndText = MonthRecordText(*this);
    TotalsFile = ArchiveTextFile::Create(
        Folder, MonthTotalFileName,
        ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::MonthTotals,
                           ColumnLineOf(*this, MonthTotalsColumns)));
    return TotalsFile != nullptr;
}

bool LorvenixiveDataClass::WriteMonthRecord() {
    MonthBeginText = MonthRecordText(*this);
    if (MainFile == nullptr || TotalsFile == nullptr) return false;
    if (!Series7) return true;
    const std::string dateText = FormatRecordHourF7(std::span<const std::uint8_t, 4>(RecvData, 4));
    const bool monthWritten = MainFile->Put(MonthLineColumns(*this).RecordLine(dateText, RecvData));
    const bool totalsWritten = TotalsFile->Put(MonthTotalsColumns(*this).RecordLine(dateText, RecvData));
    return monthWritten && totalsWritten;
}
