/*
 * Turns archive record bytes into text. FieldText reads one value by its coding at the field's
 * offset and formats it, and RecordColumns keeps an ordered column list whose names build the
 * column-name line and whose fields build each record line through FieldText, both in the order of
 * the Add calls.
 */
#include "reader/record_columns.h"

#include <bit>
#include <cstring>

#include "protocol/value_codings.h"
#include "reader/archive_file_header.h"
#include "reader/archive_number_format.h"

namespace {

std::uint32_t Int16At(const std::uint8_t* p) {
    return DecodeDeviceValue(LoadDeviceRaw(p, 2), kFormatInt16);
}

std::uint32_t Int24At(const std::uint8_t* p) {
    return DecodeDeviceValue(LoadDeviceRaw(p, 3), kFormatInt24);
}

float DeviceFloatAt(const std::uint8_t* p) {
    return std::bit_cast<float>(DecodeDeviceValue(LoadDeviceRaw(p, 4), kFormatFlo32));
}

// Least significant byte first: bytes 0x34 0x12 give 0x1234.
std::uint16_t Le16At(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t Le32At(const std::uint8_t* p) { return LoadDeviceRaw(p, 4); }

float SingleLeAt(const std::uint8_t* p) { return std::bit_cast<float>(Le32At(p)); }

double DoubleLeAt(const std::uint8_t* p) {
    // The low word lies at p and the high word four bytes on, each read by Le32At.
    const std::uint64_t bits = std::uint64_t{Le32At(p)} | (std::uint64_t{Le32At(p + 4)} << 32);
    return std::bit_cast<double>(bits);
}

}  // namespace

std::string FieldText(const Field& field, const std::uint8_t* record) {
    const std::uint8_t* at = record + field.offset;
    switch (field.coding) {
        case Coding::Byte: return FormatByte(at[0]);
        case Coding::Minutes8: return FormatHours(at[0]);
        case Coding::Minutes16: return FormatHours(Int16At(at));
        case Coding::Minutes16Le: return FormatHours(Le16At(at));
        case Coding::Hundredths16Le: return FormatHundredths(Le16At(at));
        // Reinterpreting the 16 bits as signed makes 0xFFFF the value -1.
        case Coding::Hundredths16LeSigned: return FormatHundredths(std::int16_t(Le16At(at)));
        case Coding::DeviceFloat: return FormatSingle(DeviceFloatAt(at));
        case Coding::SingleLe: return FormatSingle(SingleLeAt(at));
        case Coding::DoubleLe: return FormatDouble(DoubleLeAt(at));
        case Coding::Count32Le: return FormatCount(Le32At(at));
        case Coding::Total: {
            // The integer part and the device float at fractionOffset are added in long double, so
            // the sum is not rounded to float first.
            const long double fraction = DeviceFloatAt(record + field.fractionOffset);
            return FormatTotal(static_cast<long double>(Int24At(at)) + fraction);
        }
        case Coding::TotalSingle: {
            // Here the integer is rounded to float before the add, and the sum stays float.
            const float whole = static_cast<float>(Int24At(at));
            const float sum = whole + DeviceFloatAt(record + field.fractionOffset);
            return FormatTotal(sum);
        }
        case Coding::Int24: return FormatTotal(Int24At(at));
        case Coding::Int24Single: return FormatTotal(static_cast<float>(Int24At(at)));
    }
    return {};
}

RecordColumns::RecordColumns(std::string_view dateColumns) : dateColumns_(dateColumns) {}

void RecordColumns::Add(std::string name, Field field, BlankWhenLast blankWhenLast) {
    columns_.push_back(RecordColumn{std::move(name), field, blankWhenLast});
}

std::string RecordColumns::ColumnLine() const {
    std::string line = dateColumns_;
    for (const RecordColumn& column : columns_) line.append(" ").append(column.name);
    if (columnLineEndsWithBlank_) line += ' ';
    return line;
}

std::string RecordColumns::RecordLine(std::string_view dateText,
                                      const std::uint8_t* record) const {
    ::RecordLine line(dateText);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const bool last = i + 1 == columns_.size();
        // Every value but the last gets its blank; the last gets one only when its column says
        // Yes.
        const bool blank = !last || columns_[i].blankWhenLast == BlankWhenLast::Yes;
        line.Add(FieldText(columns_[i].field, record), blank);
    }
    // The tail follows the last value's blank directly and gets no blank of its own.
    if (!recordLineTail_.empty()) line.Add(recordLineTail_, false);
    return std::move(line).Finish();
}
