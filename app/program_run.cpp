#include "app/program_run.h"

#include <QApplication>
#include <memory>

#include "app/display_watch.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "platform/ui_bridge.h"

int RunProgram(const std::string& commandLineText, const QString& programFolder, ChildWindowMakers windows) {
    // The program ends when the main window closes, not when a message box shown before it was
    // the last window on screen.
    QApplication::setQuitOnLastWindowClosed(false);
    auto mainWindow = std::make_unique<TfrmMain>(programFolder, std::move(windows));
    TfrmMain* window = mainWindow.get();
    WindowDestroyedWatch destroyedWatch([window] { return window->IsClosed() ? 0ul : window->internalWinId(); },
                                        [window] { window->EndWithoutWindow(); });
    QCoreApplication::instance()->installNativeEventFilter(&destroyedWatch);
    if (!mainWindow->ParseCommandLine(commandLineText)) {
        platform::ShowMessage("Командная строка содержит неверные данные.", "ОШИБКА КОМАНДНОЙ СТРОКИ",
                              platform::MessageIcon::Information);
        ProgramExitCode = 3;
        return ProgramExitCode;
    }
    if (AutoCloseFlag) {
        mainWindow->FormActivate();
        // The mode ends by closing the main window. When the user refused that close (windows
        // of his still work), the program runs on as an interactive one until he closes it:
        // its windows and workers still use the port manager that the main window owns.
        if (mainWindow->IsClosed()) return ProgramExitCode;
        mainWindow->show();
    } else {
        mainWindow->show();
        // The mode of the command line runs when the window is first activated; without a
        // window manager nobody else would activate it.
        mainWindow->activateWindow();
    }
    // Connected only now: an exit with no loop running would end the next loop at its start.
    QObject::connect(mainWindow.get(), &MyBaseForm::Closed, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    return ProgramExitCode;
}
