#pragma once
// The columns of an archive file's record lines, declared as data: each column has the name
// the column-name line shows and the place and coding of its value in the record. One list of
// columns per layout drives both the column-name line of the file and every record line, so
// the two always name the same values in the same order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a value lies in the record and which number format writes it. "Le" codings are host
// values, least significant byte first; the others are the device's own codings (integers
// most significant byte first, the 4-byte device float).
enum class Coding {
    Byte,                  // unsigned 8-bit: byte format
    Minutes8,              // unsigned 8-bit count of minutes: hours format
    Minutes16,             // INT16 count of minutes: hours format
    Minutes16Le,           // LE16 count of minutes: hours format
    Hundredths16Le,        // LE16: hundredths format
    Hundredths16LeSigned,  // LE16s: hundredths format
    DeviceFloat,           // FLO32 taken to single precision: general, 7 digits
    SingleLe,              // F32: general, 7 digits
    DoubleLe,              // F64: fixed, 10 digits, 3 decimals
    Count32Le,             // LE32: count format
    Total,                 // INT24 at offset plus FLO32 at fractionOffset, in extended precision
    TotalSingle,           // the same two, each in single precision, the sum rounded to single
    Int24,                 // INT24 as an integer, in the total format
    Int24Single,           // INT24 taken to single precision, in the total format
};

// Where a value lies in the record and how it is written.
struct Field {
    Coding coding;
    int offset;
    int fractionOffset = 0;  // Total and TotalSingle only
};

// The text of a value as the record line writes it.
std::string FieldText(const Field& field, const std::uint8_t* record);

// Whether the record line writes a blank after the value when it is the last of the line; a
// value followed by another always gets its blank.
enum class BlankWhenLast { Yes, No };

struct RecordColumn {
    std::string name;
    Field field;
    BlankWhenLast blankWhenLast = BlankWhenLast::Yes;
};

// The ordered columns of one layout for one device.
class RecordColumns {
public:
    // dateColumns: the first two names, kHourDateColumns or kTimeDateColumns.
    explicit RecordColumns(std::string_view dateColumns);

    void Add(std::string name, Field field, BlankWhenLast blankWhenLast = BlankWhenLast::Yes);
    // Most column-name lines end with a blank after the last name; some layouts' do not.
    void EndColumnLineWithoutBlank() { columnLineEndsWithBlank_ = false; }
    // Text a layout's record lines carry after the last value's blank, before the line end.
    void EndRecordLinesWith(std::string_view tail) { recordLineTail_ = tail; }

    // The column-name line without its line end: the date columns, then each name, each
    // name followed by a blank (but the last, where the layout says so).
    std::string ColumnLine() const;
    // The record line with its "\n": the date text, one blank, each value and its blank.
    std::string RecordLine(std::string_view dateText, const std::uint8_t* record) const;

    const std::vector<RecordColumn>& Columns() const { return columns_; }

private:
    std::string dateColumns_;
    std::vector<RecordColumn> columns_;
    bool columnLineEndsWithBlank_ = true;
    std::string recordLineTail_;
};

// A column as a layout table declares it: its name, its value relative to a base offset that
// the layout computes for the record (0 where the layout has fixed offsets), and the condition
// on the device's flags under which the layout holds it (null: always).
template <class Flags>
struct ColumnDecl {
    const char* name;
    Coding coding;
    int offset;
    int fractionOffset = 0;
    bool (*when)(const Flags&) = nullptr;
    BlankWhenLast blankWhenLast = BlankWhenLast::Yes;
};

// Adds, in table order, the columns whose condition holds for `flags`.
template <class Flags>
void AddColumns(RecordColumns& columns, std::span<const ColumnDecl<Flags>> table,
                const Flags& flags, int base = 0) {
    for (const ColumnDecl<Flags>& decl : table) {
        if (decl.when != nullptr && !decl.when(flags)) continue;
        columns.Add(decl.name, Field{decl.coding, base + decl.offset, base + decl.fractionOffset},
                    decl.blankWhenLast);
    }
}
