#include "platform/text_collation.h"

#include <cstdint>
#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/text_case.h"

namespace platform {
namespace {

constexpr char32_t kCapitalYe = 0x415;
constexpr char32_t kCapitalYo = 0x401;
constexpr char32_t kSmallYe = 0x435;
constexpr char32_t kSmallYo = 0x451;

// The locale the environment names for collation, as the C library chooses it.
std::string CollationLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// The C locales order by code point, which puts Ё after Я: they name no language order.
bool NamesALanguage(const std::string& name) {
    return name != "C" && name != "POSIX" && name.rfind("C.", 0) != 0;
}

std::optional<std::locale> UserLocale() {
    const std::string name = CollationLocaleName();
    if (!NamesALanguage(name)) return std::nullopt;
    try {
        return std::locale(name);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// The character at text[i] and its length; a byte that starts no UTF-8 character stands alone.
char32_t NextCharacter(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 1 || i + length > text.size()) return text[i++] & 0xFF;
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto trail = static_cast<unsigned char>(text[i + k]);
        if ((trail & 0xC0) != 0x80) return text[i++] & 0xFF;
        c = (c << 6) | (trail & 0x3F);
    }
    i += length;
    return c;
}

// Twice the code point, with Ё and ё on the odd place right after Е and е.
std::uint64_t Weight(char32_t c) {
    if (c == kCapitalYo) return 2 * std::uint64_t{kCapitalYe} + 1;
    if (c == kSmallYo) return 2 * std::uint64_t{kSmallYe} + 1;
    return 2 * std::uint64_t{c};
}

int CompareCharacters(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint64_t x = Weight(NextCharacter(a, i));
        const std::uint64_t y = Weight(NextCharacter(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    return (i < a.size()) - (j < b.size());
}

}  // namespace

int CompareInRussianOrder(std::string_view a, std::string_view b) {
    if (const int order = CompareCharacters(FoldCase(a), FoldCase(b)); order != 0) return order;
    return CompareCharacters(a, b);
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    const std::string foldedA = FoldCase(a);
    const std::string foldedB = FoldCase(b);
    if (const int order = CollateTexts(foldedA, foldedB); order != 0) return order < 0;
    if (foldedA != foldedB) return foldedA < foldedB;
    return a < b;
}

int CollateTexts(std::string_view a, std::string_view b) {
    static const std::optional<std::locale> user = UserLocale();
    if (!user) return CompareInRussianOrder(a, b);
    return std::use_facet<std::collate<char>>(*user).compare(a.data(), a.data() + a.size(), b.data(),
                                                            b.data() + b.size());
}

}  // namespace platform
