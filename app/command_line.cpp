/*
 * Reads the command line word by word: each word must begin with "/", its second character picks
 * the option, and the rest of the word is the option's value. ApplyOption writes each option into
 * one CommandLineOptions as it goes, so a later mode or address option overwrites an earlier one.
 * valid is set only when the whole text was read without an error.
 */
#include "app/command_line.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters, not bytes: a UTF-8 letter in the value counts once, as in the 8-bit code page.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes begin with the bits 10, so counting only the other bytes counts
        // each character once. For example, "1Я" is three bytes and counts as 2.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Carries out one option; false when it makes the command line invalid.
bool ApplyOption(char option, const std::string& value, CommandLineOptions& options) {
    // The value after a mode character is ignored. The two mode ranges differ only in autoClose.
    if (option >= '1' && option <= '5') {
        options.mode = option;
        options.autoClose = false;
        return true;
    }
    if ((option >= '6' && option <= '9') || option == 'I') {
        options.mode = option;
        options.autoClose = true;
        return true;
    }
    switch (option) {
        case 'C':
        case 'c': {
            const std::size_t length = CharacterCount(value);
            // "/C5" gives "COM5". A bare "/C", or "/C123", makes the line invalid.
            if (length < 1 || length > 2) return false;
            options.portName = "COM" + value;
            return true;
        }
        case 'P':
        case 'p':
        case 'X':
        case 'x':
            options.address = value;
            return true;
        case 'U':
        case 'u':
            options.tcpPort = value;
            return true;
        case 'N':
        case 'n':
            // The value of option N is ignored.
            return true;
        default:
            return false;
    }
}

}  // namespace

CommandLineOptions ParseCommandLineText(const std::string& text) {
    CommandLineOptions options;
    std::size_t at = 0;
    while (at < text.size()) {
        // Any word not starting with "/" ends the parse with valid still false, for example a
        // value that was split off by a blank.
        if (text[at] != '/') return options;
        std::size_t end = at + 1;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (end == at + 1) return options;  // a lone slash has no option character
        const char option = text[at + 1];
        // "/2 /C5" gives mode '2', autoClose false, portName "COM5" and valid true.
        if (!ApplyOption(option, text.substr(at + 2, end - at - 2), options)) return options;
        at = end;
        while (at < text.size() && IsBlank(text[at])) ++at;
    }
    options.valid = true;
    return options;
}

std::string CommandLineText(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ' ';
        text += words[i];
    }
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    return text.substr(first);
}
