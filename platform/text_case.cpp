#include "platform/text_case.h"

#include <optional>

namespace platform {
namespace {

char32_t SmallLetter(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    // The rest of the Cyrillic block pairs each capital with the small letter after it.
    const bool evenCapital = (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
    if (evenCapital && c % 2 == 0) return c + 1;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 1) return c + 1;
    return c;
}

// The two-byte character at text[i], when it is one: every letter folded here takes two bytes
// in UTF-8, except the Latin ones of one byte.
std::optional<char32_t> TwoByteCharacter(std::string_view text, size_t i) {
    if (i + 1 >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead < 0xC2 || lead > 0xDF || (trail & 0xC0) != 0x80) return std::nullopt;
    return static_cast<char32_t>(((lead & 0x1F) << 6) | (trail & 0x3F));
}

void AppendTwoByte(std::string& out, char32_t c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            folded += static_cast<char>(SmallLetter(byte));
            ++i;
        } else if (std::optional<char32_t> c = TwoByteCharacter(utf8, i)) {
            // A small letter of a two-byte capital takes two bytes as well.
            AppendTwoByte(folded, SmallLetter(*c));
            i += 2;
        } else {
            folded += utf8[i];
            ++i;
        }
    }
    return folded;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

}  // namespace platform
