#include "platform/text_case.h"

namespace platform {

namespace {

// UTF-8 lead bytes of U+0400..U+043F and U+0440..U+047F.
constexpr unsigned char kCyrillicLow = 0xD0;
constexpr unsigned char kCyrillicHigh = 0xD1;

char32_t FoldCyrillic(char32_t code) {
    if (code >= 0x0410 && code <= 0x042F) return code + 0x20;  // А..Я
    if (code >= 0x0400 && code <= 0x040F) return code + 0x50;  // Ѐ..Џ, Ё among them
    return code;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const bool twoByteCyrillic = (byte == kCyrillicLow || byte == kCyrillicHigh) && at + 1 < utf8.size() &&
                                     (static_cast<unsigned char>(utf8[at + 1]) & 0xC0) == 0x80;
        if (twoByteCyrillic) {
            const char32_t code = (static_cast<char32_t>(byte & 0x1F) << 6) |
                                  (static_cast<unsigned char>(utf8[at + 1]) & 0x3F);
            const char32_t small = FoldCyrillic(code);
            folded += static_cast<char>(0xC0 | (small >> 6));
            folded += static_cast<char>(0x80 | (small & 0x3F));
            ++at;
        } else if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
        } else {
            folded += static_cast<char>(byte);
        }
    }
    return folded;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) { return FoldCase(a) == FoldCase(b); }

}  // namespace platform
