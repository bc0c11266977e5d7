/*
 * Checks the command-line parser against a table of cases. Each row's words are joined into one
 * command-line text and parsed back, and every field of the result is compared with the row. This
 * tests quoting and re-splitting as well as the option rules themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// One row of the table. The fields after the words are what the parse must give; a mode of 0 and
// unset optionals mean that no such option was accepted.
struct Case {
    std::vector<std::string> words;  // as the user typed them, one per argument
    bool valid;
    char mode;
    // Set by the last mode option alone: "/7", "/6", "/9" and "/I" set it, while "/1" and "/5"
    // clear it. So "/1 /7" ends true and "/7 /1" ends false.
    bool autoClose;
    // "COM" followed by the one or two letters after "/C", counted as letters, not bytes. "/C"
    // alone and "/C123" make the line invalid instead.
    std::optional<std::string> portName;
    std::optional<std::string> address;
    std::optional<std::string> tcpPort;
};

// A short alias so each row of the table fits on one line.
const std::nullopt_t none = std::nullopt;

// A worked row: in "/7 /P123 bad /U9" the mode and address are set before "bad" fails the line. So
// "/U9" is never read and tcpPort stays unset.
const Case kCases[] = {
    {{}, true, 0, false, none, none, none},
    {{"/1", "/7"}, true, '7', true, none, none, none},
    {{"/7", "/1"}, true, '1', false, none, none, none},
    {{"/6"}, true, '6', true, none, none, none},
    {{"/9"}, true, '9', true, none, none, none},
    {{"/5"}, true, '5', false, none, none, none},
    {{"/I"}, true, 'I', true, none, none, none},
    {{"/1xyz"}, true, '1', false, none, none, none},
    {{"/Nanything", "/n"}, true, 0, false, none, none, none},
    {{"/c5"}, true, 0, false, "COM5", none, none},
    {{"/C12"}, true, 0, false, "COM12", none, none},
    {{"/Cab"}, true, 0, false, "COMab", none, none},
    {{"/CЖ"}, true, 0, false, "COMЖ", none, none},  // one letter, however many bytes
    {{"/C"}, false, 0, false, none, none, none},
    {{"/C123"}, false, 0, false, none, none, none},
    {{"/i"}, false, 0, false, none, none, none},
    {{"/0"}, false, 0, false, none, none, none},
    {{"/D1"}, false, 0, false, none, none, none},
    {{"/"}, false, 0, false, none, none, none},
    {{"7"}, false, 0, false, none, none, none},
    // Options before the invalid one have taken effect; the rest is not read.
    {{"/7", "/P123", "bad", "/U9"}, false, '7', true, none, "123", none},
    {{"/P8", "800", "555"}, false, 0, false, none, "8", none},
    {{"/P8 800 555"}, false, 0, false, none, "8", none},  // one quoted argument still splits
    {{"/7", "/P"}, true, '7', true, none, "", none},
    {{"/I", "/X10.0.0.5"}, true, 'I', true, none, "10.0.0.5", none},
    {{"/I", "/P10.0.0.5", "/U502"}, true, 'I', true, none, "10.0.0.5", "502"},
    {{"/p1", "/x2"}, true, 0, false, none, "2", none},
    {{"/u"}, true, 0, false, none, none, ""},
    // Empty arguments and tabs only separate words.
    {{"", "/2", "", "\t/u7"}, true, '2', false, none, none, "7"},
    // Words Qt would take for its own options belong to the program's command line.
    {{"/1", "-platform", "offscreen"}, false, '1', false, none, none, none},
    {{"-style", "fusion", "/1"}, false, 0, false, none, none, none},
};

// Brackets each word so that empty words and tabs show in the failure trace; for example {"",
// "/2"} gives "[][/2]".
std::string Describe(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += "[" + word + "]";
    return text;
}

}  // namespace

TEST(CommandLine, EveryRuleOfTheOptionTable) {
    for (const Case& expected : kCases) {
        SCOPED_TRACE(Describe(expected.words));
        // Parses the joined text rather than the word list, so a word that holds spaces splits as
        // it would in a typed line.
        const CommandLineOptions options = ParseCommandLineText(CommandLineText(expected.words));
        EXPECT_EQ(options.valid, expected.valid);
        EXPECT_EQ(options.mode, expected.mode);
        EXPECT_EQ(options.autoClose, expected.autoClose);
        EXPECT_EQ(options.portName, expected.portName);
        EXPECT_EQ(options.address, expected.address);
        EXPECT_EQ(options.tcpPort, expected.tcpPort);
    }
}
