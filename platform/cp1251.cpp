#include "platform/cp1251.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

constexpr char kReplacement = '?';
// Code page 1251 leaves 0x98 undefined; Windows reads it as U+0098 and so do we.
constexpr unsigned char kUndefinedByte = 0x98;
constexpr std::string_view kUndefinedByteUtf8 = "\xC2\x98";

// One iconv descriptor per direction and thread: iconv keeps state between calls, so a
// descriptor must never be shared by two threads at once.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts until the input ends or a character cannot be converted. Returns the number of
    // input bytes left; the caller deals with the character at the front of what is left.
    size_t Convert(std::string_view& in, std::string& out) {
        auto* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        while (inLeft > 0) {
            size_t used = out.size();
            out.resize(used + inLeft * 4 + 16);
            char* outPtr = out.data() + used;
            size_t outLeft = out.size() - used;
            size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            int error = errno;
            out.resize(out.size() - outLeft);
            if (result != static_cast<size_t>(-1) || error != E2BIG) break;
        }
        in.remove_prefix(in.size() - inLeft);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return inLeft;
    }

private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 sequence at the front of text, 0 when it is not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Without a converter (no gconv modules on the machine) only ASCII can pass unchanged.
std::string AsciiOnly(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) c = kReplacement;
    }
    return out;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    thread_local Converter converter("CP1251", "UTF-8");
    if (!converter.Usable()) return AsciiOnly(utf8);
    std::string out;
    out.reserve(utf8.size());
    while (converter.Convert(utf8, out) > 0) {
        size_t length = Utf8SequenceLength(utf8);
        if (length == 0) {
            length = 1;  // skip one invalid byte and try again after it
            out += kReplacement;
        } else if (utf8.substr(0, length) == kUndefinedByteUtf8) {
            out += static_cast<char>(kUndefinedByte);
        } else {
            out += kReplacement;
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    thread_local Converter converter("UTF-8", "CP1251");
    if (!converter.Usable()) return AsciiOnly(cp1251);
    std::string out;
    out.reserve(cp1251.size() * 2);
    while (converter.Convert(cp1251, out) > 0) {
        // Only the undefined byte stops the conversion; anything else unexpected gets '?'.
        if (static_cast<unsigned char>(cp1251.front()) == kUndefinedByte) {
            out += kUndefinedByteUtf8;
        } else {
            out += kReplacement;
        }
        cp1251.remove_prefix(1);
    }
    return out;
}

}  // namespace platform
