/*
 * Turns a device number into its file stem in one pass. Each byte starts a unit: kept printable
 * ASCII, a kept UTF-8 character taken whole, or a three-byte %XX escape. The end of every unit in
 * the stem is recorded, so an over-long stem is cut only between units before the hash suffix goes
 * on.
 */
#include "reader/device_file_stem.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kHashTextBytes = 9;  // '~' and eight hexadecimal digits

bool KeptAscii(unsigned char byte, bool first) {
    if (byte < 0x20 || byte >= 0x7F) return false;
    if (byte == '/' || byte == '\\' || byte == '%' || byte == '~') return false;
    // A leading '.' is escaped, so no stem is "." or "..".
    return !(first && byte == '.');
}

// Length of the valid UTF-8 sequence of a character from U+00A0 up at `at`, or 0.
std::size_t KeptMultiByteLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is escaped byte by byte rather than read past the end.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return 0;  // overlong or beyond Unicode
    if (code >= 0xD800 && code <= 0xDFFF) return 0;           // surrogate halves
    // A lead byte of 0xC2 decodes to U+0080..U+00BF, so this drops the C1 controls U+0080..U+009F
    // that the two-byte range lets through.
    if (code < 0xA0) return 0;                                 // C1 control characters
    return length;
}

void AppendEscaped(std::string& stem, unsigned char byte) {
    static const char kHex[] = "0123456789ABCDEF";
    stem += '%';
    stem += kHex[byte >> 4];
    stem += kHex[byte & 0x0F];
}

// FNV-1a: a small, fixed hash, so that a number always gives the same stem.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::string DeviceFileStem(std::string_view deviceNumber) {
    std::string stem;
    std::vector<std::size_t> unitEnds;  // where each kept character or escape ends in stem
    for (std::size_t at = 0; at < deviceNumber.size();) {
        const auto byte = static_cast<unsigned char>(deviceNumber[at]);
        if (KeptAscii(byte, at == 0)) {
            stem += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = KeptMultiByteLength(deviceNumber, at); length > 0) {
            stem.append(deviceNumber.substr(at, length));
            at += length;
        } else {
            AppendEscaped(stem, byte);
            ++at;
        }
        unitEnds.push_back(stem.size());
    }
    if (stem.size() <= kMaxDeviceFileStemBytes) return stem;

    std::size_t keep = 0;
    for (const std::size_t end : unitEnds) {
        // Room is left for the 9-byte suffix. With the limit of 128, units ending after byte 119
        // go, so an escape that would end at byte 120 is dropped whole and the result is at most
        // 119 + 9 = 128 bytes.
        if (end > kMaxDeviceFileStemBytes - kHashTextBytes) break;
        keep = end;
    }
    stem.resize(keep);
    static const char kHex[] = "0123456789ABCDEF";
    const std::uint32_t hash = Hash(deviceNumber);
    stem += '~';
    for (int shift = 28; shift >= 0; shift -= 4) stem += kHex[(hash >> shift) & 0x0F];
    return stem;
}
