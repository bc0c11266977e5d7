/*
 * Defines the command-line globals with their starting values; InitMainGlobals restores them,
 * together with the shared serial port setting.
 */
#include "app/main_globals.h"

#include "app/my_base_form.h"
#include "storage/global_settings.h"

std::string CmdLineAddress;
std::string CmdLineTcpPort = "10001";
bool AutoCloseFlag = false;
QPointer<MyBaseForm> CmdLineReadForm;
int ProgramExitCode = 0;

void InitMainGlobals() {
    RS232_PortName.Set("COM1");
    CmdLineAddress.clear();
    CmdLineTcpPort = "10001";
    AutoCloseFlag = false;
    CmdLineReadForm = nullptr;
    ProgramExitCode = 0;
}
