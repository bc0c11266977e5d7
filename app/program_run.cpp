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
    } else {
        QObject::connect(mainWindow.get(), &MyBaseForm::Closed, [] { QCoreApplication::exit(0); });
        mainWindow->show();
        // The mode of the command line runs when the window is first activated; without a
        // window manager nobody else would activate it.
        mainWindow->activateWindow();
        QApplication::exec();
    }
    return ProgramExitCode;
}
