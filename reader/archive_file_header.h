#pragma once
// The header block at the top of every archive file and the shape of a record line. Texts are
// UTF-8 with "\n" line ends; ArchiveTextFile turns them into the bytes of the file.

#include <string>
#include <string_view>

#include "reader/archive_file_names.h"

// The first two column names: for the date texts with an hour, and for those with minutes.
inline constexpr std::string_view kHourDateColumns = "DATE HOUR";
inline constexpr std::string_view kTimeDateColumns = "DATE TIME";

// The device number line, the configuration line as it is (it brings its own line end; an
// empty one writes nothing), the kind tag line and the column-name line of the kind and
// layout, which its writer gives exactly as the file shows it, without the line end.
std::string ArchiveHeaderBlock(std::string_view deviceNumber, std::string_view configLine,
                               ArchiveKind kind, std::string_view columnLine);

// A record line: the date text and one blank, then each value followed by one blank, then the
// line end. Where a layout writes a value without its blank, Add it with trailingBlank false.
class RecordLine {
public:
    explicit RecordLine(std::string_view dateText);
    void Add(std::string_view value, bool trailingBlank = true);
    // The finished line, with its "\n".
    std::string Finish() &&;

private:
    std::string text_;
};
