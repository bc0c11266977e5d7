#pragma once
// The values the command line fills and the process exit code. They belong to the
// user-interface thread: only it reads or writes them.

#include <QPointer>
#include <string>

class MyBaseForm;

extern std::string CmdLineAddress;  // telephone number of mode 7 or TCP/IP address of mode I
extern std::string CmdLineTcpPort;  // TCP port of mode I
extern bool AutoCloseFlag;          // the program ends after the window of its mode
extern QPointer<MyBaseForm> CmdLineReadForm;  // the reading window of mode 7 or I
extern int ProgramExitCode;

// Puts every value back to how the process starts: no address, port "10001", the serial
// port "COM1", exit code 0.
void InitMainGlobals();
