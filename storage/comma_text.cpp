/*
 * Turns a list of fields into one line and back. Writing quotes only the fields that need it.
 * Reading splits at commas outside quotes and drops the blanks and control characters around
 * fields. For example, {"a b", "x"} is written as "a b",x and reads back as the same two fields.
 */
#include "storage/comma_text.h"

namespace storage {
namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ',';

// Codes 1 to 32: blanks, tabs and control characters. NUL is an ordinary character here.
bool IsBlankOrControl(char c) {
    auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

bool NeedsQuotes(std::string_view field) {
    for (char c : field) {
        if (c == kSeparator || c == kQuote || IsBlankOrControl(c)) return true;
    }
    return false;
}

std::string Quoted(std::string_view field) {
    // Every inner quote is doubled, so a"b is written as "a""b".
    std::string quoted(1, kQuote);
    for (char c : field) {
        quoted += c;
        if (c == kQuote) quoted += kQuote;
    }
    quoted += kQuote;
    return quoted;
}

void SkipBlanks(std::string_view text, size_t& position) {
    while (position < text.size() && IsBlankOrControl(text[position])) ++position;
}

// Reads the quoted field that begins at position; leaves position after its closing quote.
std::string ReadQuotedField(std::string_view text, size_t& position) {
    std::string field;
    ++position;
    while (position < text.size()) {
        char c = text[position++];
        if (c != kQuote) {
            field += c;
        } else if (position < text.size() && text[position] == kQuote) {
            field += kQuote;
            ++position;
        } else {
            break;
        }
    }
    return field;
}

std::string ReadPlainField(std::string_view text, size_t& position) {
    size_t begin = position;
    while (position < text.size() && text[position] != kSeparator && !IsBlankOrControl(text[position])) ++position;
    return std::string(text.substr(begin, position - begin));
}

}  // namespace

std::string FieldsToCommaText(const std::vector<std::string>& fields) {
    // Otherwise one empty field would be written as the empty text, which reads back as no fields;
    // two quotes read back as one empty quoted field.
    if (fields.size() == 1 && fields.front().empty()) return std::string(2, kQuote);
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += kSeparator;
        text += NeedsQuotes(fields[i]) ? Quoted(fields[i]) : fields[i];
    }
    return text;
}

std::vector<std::string> CommaTextToFields(std::string_view text) {
    std::vector<std::string> fields;
    size_t position = 0;
    SkipBlanks(text, position);
    while (position < text.size()) {
        fields.push_back(text[position] == kQuote ? ReadQuotedField(text, position) : ReadPlainField(text, position));
        SkipBlanks(text, position);
        if (position < text.size() && text[position] == kSeparator) {
            // The loop ends before it reads another field, so the empty last field of a,b, is
            // added here, which gives a, b and an empty field.
            if (position + 1 == text.size()) fields.emplace_back();
            ++position;
            SkipBlanks(text, position);
        }
    }
    return fields;
}

}  // namespace storage
