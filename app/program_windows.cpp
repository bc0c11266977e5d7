/*
 * Builds the makers the main window calls to open child windows: a reading window of a given kind,
 * given the command-line number when one is passed, and the archiver switch dialog.
 */
#include "app/program_windows.h"

#include "app/arch_set_dlg.h"
#include "app/read_form.h"

ChildWindowMakers ProgramWindows() {
    ChildWindowMakers windows;
    windows.readWindow = [](MyBaseForm* opener, int connectType,
                            const std::optional<std::string>& dialNumber) -> MyBaseForm* {
        auto* window = new TRead(opener, connectType);
        if (dialNumber) window->SetCommandLineNumber(*dialNumber);
        return window;
    };
    windows.archiverSwitchDialog = [](QWidget* owner) { ShowArchiverSwitch(owner); };
    return windows;
}
