/*
 * Parses the text of settings into whole numbers. A digit loop checks its bound as it goes, and a
 * wrapper chooses hexadecimal or signed decimal and sets that bound.
 */
#include "storage/whole_number.h"

std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
        // The bound is checked after each digit, so a long run of digits fails at the first digit
        // that takes the value past limit.
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::optional<std::uint64_t> bits = ParseDigits(text.substr(2), 16, UINT32_MAX);
        if (!bits) return std::nullopt;
        // Keeps the low 32 bits as a signed value: 0x80000000 becomes -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*bits));
    }
    bool negative = !text.empty() && text.front() == '-';
    // A lone sign leaves empty text, which ParseDigits rejects.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    // -2147483648 has no positive counterpart in an int.
    std::uint64_t limit = negative ? std::uint64_t{INT32_MAX} + 1 : std::uint64_t{INT32_MAX};
    std::optional<std::uint64_t> magnitude = ParseDigits(text, 10, limit);
    if (!magnitude) return std::nullopt;
    auto value = static_cast<std::int64_t>(*magnitude);
    // The negation is done in 64 bits, so a magnitude of 2147483648 becomes -2147483648 without
    // overflowing an int.
    return static_cast<int>(negative ? -value : value);
}
