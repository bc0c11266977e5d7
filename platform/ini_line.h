#pragma once
// How one line of an INI text reads, and how names compare: the rules that the editable INI
// text and the read-only snapshot share (see ini_file.h). Lines and names here are code page
// 1251 bytes.

#include <string>
#include <string_view>

namespace platform::ini_line {

enum class Kind { Section, Key, Other };

struct Parts {
    Kind kind = Kind::Other;
    std::string_view name;  // the section's or key's name, blanks around it dropped
    size_t valueStart = 0;  // key lines: where the text after '=' begins
};

// A line without its line end.
Parts Classify(std::string_view line);

bool IsBlank(char c);
std::string_view Trim(std::string_view text);

// Lower case for comparing names: Latin letters and every Cyrillic capital of the code page.
unsigned char FoldByte(unsigned char c);
std::string Fold(std::string_view cp1251);
// Whether the name equals a name already folded, without making a copy.
bool EqualsFolded(std::string_view name, std::string_view folded);

// A name as the caller gives it (UTF-8), as the file holds it, and folded.
std::string StoredName(std::string_view utf8);
std::string FoldedName(std::string_view utf8);

// The value of a key line as the Windows reader returns it: blanks around it dropped, then one
// pair of matching quotes around the whole.
std::string_view ValueOf(std::string_view afterEquals);
bool HasMatchingQuotes(std::string_view text);

}  // namespace platform::ini_line
