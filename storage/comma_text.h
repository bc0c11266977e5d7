#pragma once
// Comma text: the fields of one list entry in one line, as the settings file stores them.
//
// Writing: fields are joined with ","; a field holding a comma, a double quote or a character
// with code 1 to 32 is written between double quotes with each inner double quote doubled;
// a list of exactly one empty field is written as two double quotes; no fields give "".
//
// Reading: characters with code 1 to 32 are skipped before the first field, after each field
// and after each ","; a field beginning with a double quote runs to the next double quote that
// is not doubled (or the end of the text), any other field up to the first "," or character
// with code 1 to 32; a "," directly at the end of the text adds one empty field.
//
// Every list of fields reads back unchanged from the text it is written as.

#include <string>
#include <string_view>
#include <vector>

namespace storage {

std::string FieldsToCommaText(const std::vector<std::string>& fields);
std::vector<std::string> CommaTextToFields(std::string_view text);

}  // namespace storage
