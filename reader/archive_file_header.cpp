/*
 * Assembles the header block of an archive file, and builds record lines by appending to one
 * string, the date text first and then each value.
 */
#include "reader/archive_file_header.h"

std::string ArchiveHeaderBlock(std::string_view deviceNumber, std::string_view configLine,
                               ArchiveKind kind, std::string_view columnLine) {
    std::string block;
    block.append(deviceNumber).append("\n");
    block.append(configLine);
    block.append(ArchiveKindTag(kind)).append("\n");
    block.append(columnLine).append("\n");
    return block;
}

RecordLine::RecordLine(std::string_view dateText) {
    text_.reserve(256);
    text_.append(dateText).append(" ");
}

void RecordLine::Add(std::string_view value, bool trailingBlank) {
    text_.append(value);
    if (trailingBlank) text_ += ' ';
}

std::string RecordLine::Finish() && {
    text_ += '\n';
    // Rvalue-qualified: the text is moved out, so a line is finished once, as
    // std::move(line).Finish().
    return std::move(text_);
}
