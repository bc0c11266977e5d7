// The totals line of a device whose day records carry no totals, from the 48-byte totals
// block fetched after its day archive.

#include <span>

#include "reader/archive_date_text.h"
#include "reader/day_totals_layouts.h"
#include "reader/lorvenixive_data.h"

bool LorvenixiveDataClass::WriteTotalRecord(const uint8_t* stamp, std::array<uint8_t, 48> block) {
    if (TotalsFile == nullptr) return false;
    const std::string dateText = RecordDateText(std::span<const uint8_t, 4>(stamp, 4), Series7);
    return TotalsFile->Put(DayTotalsBlockColumns(*this).RecordLine(dateText, block.data()));
}
