// The entry routine: the application object in Russian, the bridge that lets workers reach the
// window thread, then the program's run; the process ends with the program's exit code.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_watch.h"
#include "app/main_globals.h"
#include "app/options_dlg.h"
#include "app/program_run.h"
#include "app/program_windows.h"
#include "app/qt_translations.h"
#include "app/qt_ui_bridge.h"
#include "lists/list_windows.h"
#include "platform/decimal_separator.h"

int main(int argc, char** argv) {
    InitMainGlobals();
    platform::LoadDecimalSeparatorFromLocale();
    // Qt takes the options it knows out of argv; the program's command line is every word the
    // user gave, so it is copied first.
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    ExpectDisplay();
    QApplication application(argc, argv);
    DisplayReached();
    QApplication::setApplicationName(QStringLiteral("Лорвеникс"));
    InstallQtTranslations();
    QtUiBridge bridge;
    // The windows the buttons open join here as each becomes part of the program.
    ChildWindowMakers windows = ProgramWindows();
    windows.optionsDialog = ShowOptionsDialog;
    AddListWindows(windows);
    try {
        return RunProgram(CommandLineText(words), QCoreApplication::applicationDirPath() + "/", windows);
    } catch (const std::exception& failure) {
        QMessageBox::critical(nullptr, QStringLiteral("Лорвеникс"), QString::fromUtf8(failure.what()));
    }
    return ProgramExitCode;
}
