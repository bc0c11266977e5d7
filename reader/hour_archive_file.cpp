// The hour file of a device: its header block and one line per hour record.

#include <span>

#include "reader/archive_date_text.h"
#include "reader/archive_file_header.h"
#include "reader/hour_layouts.h"
#include "reader/lorvenixive_data.h"

namespace {

// Takes the first four bytes of RecvData as the record's stamp and formats them in the Series7 or
// the base byte order.
std::string HourRecordText(const LorvenixiveDataClass& job) {
    return RecordDateText(std::span<const std::uint8_t, 4>(job.RecvData, 4), job.Series7);
}

}  // namespace

// The header's column line comes from the same HourLineColumns list that WriteHourRecord uses for
// each line. HourEndText is taken from the record in RecvData at creation, and only when the file
// was created.
bool LorvenixiveDataClass::CreateHourFile() {
    const std::string header = ArchiveHeaderBlock(DeviceNumber, ConfigLine, ArchiveKind::Hour,
                                                  HourLineColumns(*this).ColumnLine());
    MainFile = ArchiveTextFile::Create(Folder, HourFileName, header);
    if (MainFile == nullptr) return false;
    HourEndText = HourRecordText(*this);
    return true;
}

bool LorvenixiveDataClass::WriteHourRecord() {
    // Set before the file check, so the text follows every record given, even when no file exists.
    HourBeginText = HourRecordText(*this);
    if (MainFile == nullptr) return false;
    // The columns are rebuilt from the flags for each record; both the date text and the values
    // are read from RecvData.
    const std::string line = HourLineColumns(*this).RecordLine(HourLineDateText(*this, RecvData), RecvData);
    return MainFile->Put(line);
}
