#pragma once
// The program's command line: words that begin with "/", an option character and a value.
// Reading it is kept apart from applying it so that every rule can be checked without windows.

#include <optional>
#include <string>
#include <vector>

struct CommandLineOptions {
    bool valid = false;
    char mode = 0;            // '1' to '9' or 'I'; 0 when no mode option was given
    bool autoClose = false;   // the last mode option was an automatic one
    std::optional<std::string> portName;  // "COM" + the value of option C
    std::optional<std::string> address;   // option P or X
    std::optional<std::string> tcpPort;   // option U
};

// Reads the text. Options before an invalid one are kept in the result, as they have taken
// effect by the time the parse stops.
CommandLineOptions ParseCommandLineText(const std::string& text);

// The text the parser reads: the words the user gave, joined with blanks, without the blanks
// that may lead. A word with blanks in it therefore splits, as there is no quoting.
std::string CommandLineText(const std::vector<std::string>& words);
