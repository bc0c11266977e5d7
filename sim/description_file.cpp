/*
 * Parses the text description of a simulated line into device descriptions, one statement a line.
 * ParseDescription strips each line's comment, skips blank lines and hands the rest to
 * Parser::Statement. A "device" statement begins a new device; every other statement applies to
 * the latest one, and "record" lines join the archive that the latest "archive" line opened for
 * that device. A ParseError stops the parse and becomes "line N: message". Once the text is read,
 * each device is checked against the line of its "device" statement, then the line as a whole, and
 * devices are returned only when every check passes.
 */
#include "sim/description_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "sim/device_values.h"

namespace sim {
namespace {

// Splits on runs of whitespace. A line of blanks yields no words, which ParseDescription uses to
// skip it, so Statement can always read words[0].
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// A "0x" or "0X" prefix selects base 16 for the remaining digits; anything else is decimal. The
// whole text must be consumed: "0x1F" gives 31, while "12a", "-1" and a bare "0x" fail ("0x" is
// too short to count as hex, and decimal stops at the 'x'). A value beyond uint64_t fails with an
// out-of-range error.
bool ParseNumber(const std::string& text, uint64_t& value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    auto result = std::from_chars(begin, end, value, hex ? 16 : 10);
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

// Thrown inside the parser only, and turned into the file's error with its line number.
struct ParseError {
    std::string message;
};

// The range check comes before the narrowing, and every caller passes a max of at most 0xFFFFFFFF,
// so the cast keeps every bit. Callers that narrow further to 8 or 16 bits pass the matching max
// first.
uint32_t Number(const std::string& text, uint64_t max, const char* what) {
    uint64_t value = 0;
    if (!ParseNumber(text, value) || value > max) throw ParseError{std::string("bad ") + what + " \"" + text + "\""};
    return static_cast<uint32_t>(value);
}

// Uses the classic locale so the decimal point is '.' whatever the global locale is. The eof test
// rejects trailing text such as "1.5x".
float FloatValue(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    float value = 0;
    if (!(stream >> value) || !stream.eof()) throw ParseError{"bad float \"" + text + "\""};
    return value;
}

// Only called for words containing a colon. The code is the text before the first colon and the
// value the text after it, so "u16:258" encodes 258 in two bytes, most significant first (01 02).
// Each width has its own range: "u8:256" and "bcd:100" fail, and so does an empty value such as
// "u16:".
void AppendCoded(const std::string& word, std::vector<uint8_t>& bytes) {
    const auto colon = word.find(':');
    const std::string code = word.substr(0, colon), value = word.substr(colon + 1);
    std::vector<uint8_t> coded;
    if (code == "u8") coded = EncodeUnsigned(Number(value, 0xFF, "u8"), 1);
    else if (code == "u16") coded = EncodeUnsigned(Number(value, 0xFFFF, "u16"), 2);
    else if (code == "u24") coded = EncodeUnsigned(Number(value, 0xFFFFFF, "u24"), 3);
    else if (code == "u32") coded = EncodeUnsigned(Number(value, 0xFFFFFFFF, "u32"), 4);
    else if (code == "f24") coded = EncodeDeviceFloat(FloatValue(value), 3);
    else if (code == "f32") coded = EncodeDeviceFloat(FloatValue(value), 4);
    else if (code == "bcd") coded = {EncodeBcd(static_cast<int>(Number(value, 99, "bcd")))};
    else throw ParseError{"unknown value code \"" + code + "\""};
    bytes.insert(bytes.end(), coded.begin(), coded.end());
}

// Encodes words [from, to). A word without a colon must be exactly two hex digits, read by
// prefixing "0x": "1F" gives 0x1F, while "F", "0x1F" and "|" are rejected.
std::vector<uint8_t> ByteList(const std::vector<std::string>& words, size_t from, size_t to) {
    std::vector<uint8_t> bytes;
    for (size_t i = from; i < to; ++i) {
        const std::string& word = words[i];
        if (word.find(':') != std::string::npos) {
            AppendCoded(word, bytes);
        } else {
            uint64_t value = 0;
            if (word.size() != 2 || !ParseNumber("0x" + word, value)) throw ParseError{"bad byte \"" + word + "\""};
            bytes.push_back(static_cast<uint8_t>(value));
        }
    }
    return bytes;
}

BlockFormat Format(const std::string& word) {
    if (word == "8bit") return BlockFormat::Bits8;
    if (word == "twopart") return BlockFormat::TwoPart;
    if (word == "16bit") return BlockFormat::Bits16;
    throw ParseError{"unknown block format \"" + word + "\" (8bit, twopart or 16bit)"};
}

// Builds devices statement by statement. ParseDescription sets lineNumber before each call, and
// that number is stored with every "device" statement.
class Parser {
public:
    void Statement(const std::string& line);
    std::vector<DeviceDescription>& Devices() { return devices_; }
    // The line of each device's "device" statement, for errors found once it is complete.
    const std::vector<int>& DeviceLines() const { return deviceLines_; }
    int lineNumber = 0;

private:
    DeviceDescription& Current();
    void Need(const std::vector<std::string>& words, size_t least, size_t most);

    std::vector<DeviceDescription> devices_;
    std::vector<int> deviceLines_;
    // Points into the current device's archives map. It is reset on each "device" statement so
    // that records never join an earlier device's archive, and it is never used after emplace_back
    // may have moved the device that holds the archive.
    Archive* archive_ = nullptr;
};

DeviceDescription& Parser::Current() {
    if (devices_.empty()) throw ParseError{"a \"device\" line must come first"};
    return devices_.back();
}

// Counts exclude the keyword, so the bounds are checked against words.size() minus one. With most
// 2, "ident 1 2 3" (four words) fails.
void Parser::Need(const std::vector<std::string>& words, size_t least, size_t most) {
    if (words.size() < least + 1 || words.size() > most + 1)
        throw ParseError{"wrong number of values for \"" + words[0] + "\""};
}

void Parser::Statement(const std::string& line) {
    const auto words = Split(line);
    const std::string& keyword = words[0];
    if (keyword == "device") {
        devices_.emplace_back();
        deviceLines_.push_back(lineNumber);
        // The series is the raw rest of the line after the keyword, so it may hold several words.
        // StripComment has already removed trailing blanks, and with nothing after the keyword the
        // series stays empty.
        const auto rest = line.find_first_not_of(" \t", line.find("device") + 6);
        if (rest != std::string::npos) devices_.back().series = line.substr(rest);
        archive_ = nullptr;
    } else if (keyword == "gateway") {
        Need(words, 1, 1);
        // Accepts 0, which means the same as leaving the statement out: the device is on the line
        // itself.
        Current().gatewayNumber = static_cast<uint8_t>(Number(words[1], 255, "gateway number"));
    } else if (keyword == "wake") {
        Need(words, 1, 1);
        // Only the literal words are accepted; "0x08" is refused.
        if (words[1] != "08" && words[1] != "dd" && words[1] != "DD") throw ParseError{"the wake answer is 08 or dd"};
        Current().wakeAnswer = words[1] == "08" ? 0x08 : 0xDD;
    } else if (keyword == "number") {
        // Like the series, the device number is the rest of the line as it stands, or empty when
        // nothing follows.
        const auto rest = line.find_first_not_of(" \t", line.find("number") + 6);
        Current().deviceNumber = rest == std::string::npos ? std::string() : line.substr(rest);
    } else if (keyword == "ident") {
        Need(words, 1, 2);
        const uint32_t value1 = Number(words[1], 0xFFFFFFFF, "identification value");
        if (words.size() == 3) Current().SetIdentification(value1, Number(words[2], 0xFFFFFFFF, "identification word"));
        else Current().SetIdentification(value1);
    } else if (keyword == "archiver") {
        Need(words, 2, 3);
        Current().MakeArchiver(static_cast<uint16_t>(Number(words[1], 0xFFFF, "version")),
                               static_cast<uint8_t>(Number(words[2], 0xFF, "flag byte")));
        // The period is capped at 60000 ms here. Zero passes this check, but ValidateDescription
        // rejects it once the text is read.
        if (words.size() == 4) Current().announcePeriod = std::chrono::milliseconds(Number(words[3], 60000, "period"));
    } else if (keyword == "memory") {
        // Needs at least one byte word after "=": "memory TYPE ADDRESS CELL = B" is six words.
        if (words.size() < 6 || words[4] != "=") throw ParseError{"memory TYPE ADDRESS CELL = BYTES..."};
        Current().PutBytes(static_cast<uint8_t>(Number(words[1], 0xFF, "device type")),
                           static_cast<uint8_t>(Number(words[2], 0xFF, "device address")),
                           Number(words[3], 0xFFFFFFFF, "cell"), ByteList(words, 5, words.size()));
    } else if (keyword == "archive") {
        Need(words, 2, 2);
        const auto command = static_cast<uint8_t>(Number(words[1], 0xFF, "command"));
        // Without this check, operator[] would return the existing archive and the new records
        // would be appended to it.
        if (Current().archives.count(command) != 0) throw ParseError{"archive " + words[1] + " given twice"};
        // operator[] creates the archive with its default format, which the next line replaces.
        archive_ = &Current().archives[command];
        archive_->format = Format(words[2]);
    } else if (keyword == "record") {
        if (archive_ == nullptr) throw ParseError{"a record outside an archive"};
        // bar ends at words.size() when there is no "|". In "record | 01" the first part is empty,
        // and ValidateRecord rejects it.
        size_t bar = 1;
        while (bar < words.size() && words[bar] != "|") ++bar;
        ArchiveRecord record{ByteList(words, 1, bar), {}};
        if (bar < words.size()) {
            if (archive_->format != BlockFormat::TwoPart) throw ParseError{"only two-part records have a second part"};
            record.second = ByteList(words, bar + 1, words.size());
        }
        // The record is checked at once so that the error carries the record's own line rather
        // than the device's.
        std::string error = ValidateRecord(record, archive_->format);
        if (!error.empty()) throw ParseError{error};
        archive_->records.push_back(record);
    } else {
        throw ParseError{"unknown statement \"" + keyword + "\""};
    }
}

// Cuts from the first '#' (a '#' inside a device number cuts it too), then drops trailing CR,
// spaces and tabs, so CRLF files parse like LF files and the rest-of-line fields carry no trailing
// blanks.
std::string StripComment(const std::string& line) {
    const auto hash = line.find('#');
    std::string text = hash == std::string::npos ? line : line.substr(0, hash);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

DescriptionFile ParseDescription(const std::string& text) {
    DescriptionFile file;
    Parser parser;
    // Returns the file with an error and no devices. Every line counts, blank and comment lines
    // included, so N matches the line in the text.
    auto fail = [&file](int line, const std::string& message) {
        file.error = "line " + std::to_string(line) + ": " + message;
        file.errorLine = line;
        return file;
    };
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        ++parser.lineNumber;
        line = StripComment(line);
        if (Split(line).empty()) continue;
        try {
            parser.Statement(line);
        } catch (const ParseError& error) {
            return fail(parser.lineNumber, error.message);
        }
    }
    // Errors found only once a device is complete are reported at the line of its "device"
    // statement.
    for (size_t i = 0; i < parser.Devices().size(); ++i) {
        std::string error = ValidateDescription(parser.Devices()[i]);
        if (!error.empty()) return fail(parser.DeviceLines()[i], error);
    }
    // ValidateLine's error carries no "line N:" prefix and leaves errorLine at 0. The devices move
    // into the result only when it is empty.
    file.error = ValidateLine(parser.Devices());
    if (file.error.empty()) file.devices = std::move(parser.Devices());
    return file;
}

DescriptionFile LoadDescriptionFile(const std::string& path) {
    // Reads in binary mode so the text reaches the parser as it stands; StripComment removes any
    // CR bytes.
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        DescriptionFile file;
        file.error = "cannot read " + path;
        return file;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return ParseDescription(text.str());
}

}  // namespace sim
