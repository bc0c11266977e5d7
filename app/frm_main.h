#pragma once
// The main window: a header picture, two columns of buttons over the working area where the
// child windows open, and a status bar with the hint of the control under the pointer. It
// opens every activity, runs the command-line mode once, and its close is the program's
// orderly shutdown: child windows stop their work, lines stop, workers are told to end and
// waited for.

#include <QColor>
#include <QString>
#include <chrono>
#include <string>

#include "app/child_window_makers.h"
#include "app/logic/shutdown_steps.h"
#include "app/my_base_form.h"

class CaptionButton;
class QFrame;
class QLabel;
class QMdiArea;

namespace platform {
class WorkerThread;
}

class TfrmMain final : public MyBaseForm {
    Q_OBJECT
public:
    // Makes programFolder (ending in "/") the current directory, opens the settings file
    // "Lorvenix.INI" in it, creates the port manager and loads the settings. windows says
    // which child windows the program has.
    TfrmMain(const QString& programFolder, ChildWindowMakers windows);
    ~TfrmMain() override;

    // Reads the command line into the mode and the command-line values; false when invalid.
    bool ParseCommandLine(const std::string& text);
    // Runs the command-line mode; only the first call does anything.
    void FormActivate();

    void ArrangeMainButtons();
    bool AskArchiverConnected();
    void HideButtonPanels();
    void ShowButtonPanels();
    void ChildClosed(MyBaseForm* child, int result) override;

    MyBaseForm* OpenReadWindow(int connectType);
    MyBaseForm* OpenDeviceListWindow(int mode);
    MyBaseForm* OpenDialListWindow();

    // The worker register, guarded by its own lock; null is ignored.
    static void RegisterThread(platform::WorkerThread* thread);
    static void UnregisterThread(platform::WorkerThread* thread);

    // The X server destroyed the window: nobody can answer a question any more, so the work
    // stops, the workers end and the process ends with its exit code.
    [[noreturn]] void EndWithoutWindow();

    // How long the shutdown waits for workers to end: rounds of a given length.
    void SetShutdownWait(int rounds, std::chrono::milliseconds round);

    QMdiArea* ChildArea() const { return mdiArea_; }
    // The folder of the program, ending in "/": the settings and the history live there.
    const QString& ProgramFolder() const { return programFolder_; }
    // The child windows that are open, in the order the working area stacks them, bottom first.
    QList<MyBaseForm*> OpenChildren() const;

    char CmdLineMode = 0;
    bool OptionsPanelShown = false;

    QLabel* HeadImage;
    QFrame* ButtonPanel;
    QFrame* OptionsPanel;
    QLabel* AboutLabel;
    CaptionButton* btnDirectConnect;
    CaptionButton* btnArchivator;
    CaptionButton* btnDialList;
    CaptionButton* btnCurrentDataList;
    CaptionButton* btnSetup;
    CaptionButton* btnEditDialList;
    CaptionButton* GroupListButton;
    CaptionButton* ModemListButton;
    CaptionButton* OperatorListButton;
    CaptionButton* MainOptionsButton;
    CaptionButton* ArchSet;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeader(QWidget* area);
    void BuildButtonPanel(QWidget* area);
    void BuildOptionsPanel(QWidget* area);
    void PlaceButtonPanels();
    void SetAboutLabelColour(const QColor& colour);
    void ShowAboutBox();
    void OptionsButtonClick();

    MyBaseForm* OpenChild(const std::function<MyBaseForm*()>& make);
    void RunCommandLineReading(int connectType);
    // The exit code of a command-line reading from its window's result; once.
    void EndCommandLineReading(int result);
    void ReportModeUnavailable();
    void CenterOnScreen();

    // The shutdown's steps; false when the user chose to keep the program running.
    bool FormClose();
    // Asks every window its own question of the close; false when the person keeps one open.
    bool AnswerClosesAhead();
    // Asks the windows to stop their work and close, one after another, until none is left or
    // the bound has passed.
    void CancelChildren();
    // A shutdown given up: the program runs on with the windows still open.
    void KeepRunning();
    // Stops every line and tells every worker to end; ends the process when some do not.
    void EndWorkers();
    bool WaitForWorkers();
    void CloseChildren();

    ChildWindowMakers windows_;
    QString programFolder_;
    QMdiArea* mdiArea_;
    bool modeRun_ = false;
    // The user confirmed the close (or the display went): nothing new starts any more.
    bool closing_ = false;
    // A window closed during a shutdown that was then given up: the columns are owed.
    bool childClosedWhileClosing_ = false;
    // A close asked inside a handler's nested events waits to be asked again.
    bool closeAskedAgain_ = false;
    bool commandLineReading_ = false;
    int shutdownRounds_ = 101;
    std::chrono::milliseconds shutdownRound_{200};
};

// The main window while it exists.
extern TfrmMain* frmMain;
