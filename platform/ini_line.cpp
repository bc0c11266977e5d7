/*
 * Classifies one code page 1251 line as a section header, a key line or anything else, and folds
 * names to lower case for comparing; IniText and the snapshot both rely on these rules. IsBlank
 * and Trim define what blanks are, and ValueOf with HasMatchingQuotes defines how a value reads.
 */
#include "platform/ini_line.h"

#include "platform/cp1251.h"

namespace platform::ini_line {

bool IsBlank(char c) {
    // '\n' is absent because lines arrive already split on it.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

Parts Classify(std::string_view line) {
    Parts parts;
    std::string_view visible = Trim(line);
    if (!visible.empty() && visible.front() == '[') {
        // No closing bracket is required: "[abc" names "abc", and text after ']' is ignored, so
        // "[a] x" names "a".
        size_t close = visible.find(']');
        parts.kind = Kind::Section;
        parts.name = Trim(visible.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!visible.empty() && visible.front() != ';') {
        // Searched in the untrimmed line so valueStart indexes the line's own text. The first '='
        // splits, so a value may contain '='. A line like "=x" has an empty name and stays Other.
        size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            parts.name = Trim(line.substr(0, equals));
            parts.valueStart = equals + 1;
            if (!parts.name.empty()) parts.kind = Kind::Key;
        }
    }
    return parts;
}

unsigned char FoldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // Capitals in this byte block map to the block 0x20 above, as the Latin letters do; the switch
    // handles capitals outside it.
    if (c >= 0xC0 && c <= 0xDF) return c + 0x20;
    switch (c) {
        case 0x80: return 0x90;  // Ђ
        case 0x81: return 0x83;  // Ѓ
        case 0x8A: return 0x9A;  // Љ
        case 0x8C: return 0x9C;  // Њ
        case 0x8D: return 0x9D;  // Ќ
        case 0x8E: return 0x9E;  // Ћ
        case 0x8F: return 0x9F;  // Џ
        case 0xA1: return 0xA2;  // Ў
        case 0xA3: return 0xBC;  // Ј
        case 0xA5: return 0xB4;  // Ґ
        case 0xA8: return 0xB8;  // Ё
        case 0xAA: return 0xBA;  // Є
        case 0xAF: return 0xBF;  // Ї
        case 0xB2: return 0xB3;  // І
        case 0xBD: return 0xBE;  // Ѕ
        default: return c;
    }
}

std::string Fold(std::string_view cp1251) {
    std::string folded(cp1251);
    for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

// Only the name is folded; the second argument must already be folded.
bool EqualsFolded(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (FoldByte(static_cast<unsigned char>(name[i])) != static_cast<unsigned char>(folded[i])) return false;
    }
    return true;
}

std::string StoredName(std::string_view utf8) {
    return std::string(Trim(Utf8ToCp1251(utf8)));
}

std::string FoldedName(std::string_view utf8) {
    return Fold(StoredName(utf8));
}

bool HasMatchingQuotes(std::string_view text) {
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

std::string_view ValueOf(std::string_view afterEquals) {
    std::string_view value = Trim(afterEquals);
    // Only one pair is stripped, so a value wrapped in two pairs of quotes keeps one; mixed quotes
    // like 'a" stay.
    if (HasMatchingQuotes(value)) value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace platform::ini_line
