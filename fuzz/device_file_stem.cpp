// Feeds arbitrary device numbers to DeviceFileStem and checks what must hold for any of them:
// the stem is one plain file name (no separator, no control character, never "." or "..", no
// leading dot, not longer than kMaxDeviceFileStemBytes), it is valid UTF-8, the same number
// always gives the same stem, a stem that was not shortened reads back to exactly the number
// (so distinct numbers of normal length never share a stem), and a shortened one keeps a
// prefix of the number and still tells apart numbers that differ only in their last byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "reader/device_file_stem.h"

namespace {

constexpr std::size_t kHashTextBytes = 9;  // '~' and eight hexadecimal digits

void Check(bool condition) {
    if (!condition) std::abort();
}

// Strict UTF-8: no overlong forms, no surrogate halves, nothing beyond U+10FFFF, and none of
// the control characters (C0, DEL, C1).
bool IsCleanUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            return false;  // a continuation byte without a lead
        }
        if (lead >= 0xF8 || at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length > 1 && code < smallest[length]) return false;
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
        at += length;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes a stem stands for: "%XX" is the byte XX, anything else itself; nothing when an
// escape is malformed.
std::optional<std::string> Unescaped(std::string_view stem) {
    std::string bytes;
    for (std::size_t at = 0; at < stem.size(); ++at) {
        if (stem[at] != '%') {
            bytes += stem[at];
            continue;
        }
        if (at + 2 >= stem.size()) return std::nullopt;
        const int high = HexValue(stem[at + 1]);
        const int low = HexValue(stem[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return bytes;
}

void CheckShortened(std::string_view number, std::string_view stem) {
    // Every byte of a number takes at most three bytes of the stem, so only a number of more
    // than a third of the limit can need shortening.
    Check(number.size() * 3 > kMaxDeviceFileStemBytes);
    // The kept prefix ends at the last whole character that fits, and a character or escape
    // takes at most four bytes.
    Check(stem.size() + 3 >= kMaxDeviceFileStemBytes);
    const std::string_view prefix = stem.substr(0, stem.size() - kHashTextBytes);
    const std::string_view hash = stem.substr(prefix.size());
    Check(hash[0] == '~');
    for (const char c : hash.substr(1)) Check(HexValue(c) >= 0);
    const std::optional<std::string> kept = Unescaped(prefix);
    Check(kept.has_value() && number.substr(0, kept->size()) == *kept && kept->size() < number.size());

    std::string lastByteChanged(number);
    lastByteChanged.back() = static_cast<char>(lastByteChanged.back() ^ 1);
    Check(DeviceFileStem(lastByteChanged) != stem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view number(reinterpret_cast<const char*>(data), size);
    const std::string stem = DeviceFileStem(number);

    Check(stem.size() <= kMaxDeviceFileStemBytes);
    Check(stem.find('/') == std::string::npos && stem.find('\\') == std::string::npos);
    Check(stem != "." && stem != "..");
    Check(stem.empty() || stem[0] != '.');
    Check(IsCleanUtf8(stem));
    Check(DeviceFileStem(number) == stem);

    if (stem.find('~') == std::string::npos) {
        Check(Unescaped(stem) == std::optional<std::string>(number));
    } else {
        CheckShortened(number, stem);
    }
    return 0;
}
