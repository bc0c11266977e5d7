/*
 * Turns a command-line mode character into a plan, and a plan into the main window's first step;
 * it also gives the texts, the dial target and the exit code of the two modes that read at once.
 */
#include "app/logic/start_mode.h"

#include "app/logic/read_window_layout.h"

// Modes pair up, so 1 and 6, 3 and 8, 4 and 9 each share a plan; any other character gets the
// default plan, whose window None makes FirstStep return Nothing.
StartModePlan PlanForMode(char mode) {
    switch (mode) {
        case '1':
        case '6': return {StartWindow::Read, kKindLastUsed, false};
        case '2': return {StartWindow::Read, kKindModem, false};
        case '3':
        case '8': return {StartWindow::DialList, 0, false};
        case '4':
        case '9': return {StartWindow::Read, kKindArchiver, true};
        case '5': return {StartWindow::Read, kKindTcp, false};
        case '7': return {StartWindow::CommandLineReading, kKindModem, false};
        case 'I': return {StartWindow::CommandLineReading, kKindTcp, false};
        default: return {};
    }
}

StartStep FirstStep(const StartModePlan& plan, bool readWindowExists, bool dialListWindowExists) {
    switch (plan.window) {
        case StartWindow::None: return StartStep::Nothing;
        case StartWindow::CommandLineReading: return StartStep::ReadAtOnce;
        case StartWindow::Read: return readWindowExists ? StartStep::OpenRead : StartStep::ReportUnavailable;
        case StartWindow::DialList:
            return dialListWindowExists ? StartStep::OpenDialList : StartStep::ReportUnavailable;
    }
    // Reached only for a window value outside the four enumerators.
    return StartStep::Nothing;
}

int ExitCodeAfterCommandLineReading(bool readingSucceeded, int exitCode) {
    // A failed reading with exit code 0 gives 3; a code already set is kept, so (false, 2) gives
    // 2, and a success keeps its code, so (true, 0) gives 0.
    return !readingSucceeded && exitCode == 0 ? 3 : exitCode;
}

std::string CommandLineMissingAddressText(bool overModem) {
    return overModem ? "Командная строка не содержит номер телефона." : "Командная строка не содержит адрес TCP/IP.";
}

std::string CommandLineWindowTitle(bool overModem) {
    return overModem ? "Лорвеникс через модем" : "Лорвеникс через TCP/IP";
}

std::string CommandLineDialNumber(bool overModem, const std::string& address, const std::string& tcpPort) {
    // Over TCP/IP the port is appended, so address "host" with port "10001" gives "host:10001".
    return overModem ? address : address + ":" + tcpPort;
}
