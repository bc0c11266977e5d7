#pragma once
// What a command-line mode opens when the main window is first shown, and the texts and
// address of the two modes that read at once (7 over a modem, I over TCP/IP).

#include <string>

enum class StartWindow { None, Read, DialList, CommandLineReading };

struct StartModePlan {
    StartWindow window = StartWindow::None;
    int connectType = 0;        // the reading window's kind (5: the kind used last)
    bool askArchiver = false;   // asks first whether the archiver is connected
};

StartModePlan PlanForMode(char mode);

// What the main window does first with the mode's plan. A mode whose window the program does not
// have says so instead; the two modes that read at once check their address before their window.
enum class StartStep { Nothing, ReadAtOnce, OpenRead, OpenDialList, ReportUnavailable };
StartStep FirstStep(const StartModePlan& plan, bool readWindowExists, bool dialListWindowExists);

// The program's exit code once the window of mode 7 or I has closed: a reading that failed
// without a code of its own (a modem result sets one) ends the program with 3.
int ExitCodeAfterCommandLineReading(bool readingSucceeded, int exitCode);

// Said when mode 7 has no number or mode I no address.
std::string CommandLineMissingAddressText(bool overModem);
std::string CommandLineWindowTitle(bool overModem);
// The number as given, or "address:port".
std::string CommandLineDialNumber(bool overModem, const std::string& address, const std::string& tcpPort);
