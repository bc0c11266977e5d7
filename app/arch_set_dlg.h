#pragma once
// The archiver's hour-archive switch: a small modal dialog that reads the archiver's version and
// whether it records hour archives, and switches that on or off. It holds the archiver's line
// while it is open. The state is read once the dialog is first shown and after each switch,
// not at every activation: a message box it shows would otherwise start the reading again.

#include <QDialog>
#include <QPointer>

class Port;
class QLabel;
class QPushButton;

class TArchSetDlg final : public QDialog {
public:
    explicit TArchSetDlg(QWidget* owner);
    ~TArchSetDlg() override;

    void VeiwCurState();
    void ButtonChangeSatateClick();

    QLabel* StateLabel;
    QPushButton* ButtonChangeSatate;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void GiveBackLine();

    Port* line_ = nullptr;
    bool stateRead_ = false;
    int direction_ = 0;
};

// The dialog on show, null when none is.
extern QPointer<TArchSetDlg> ArchSetDlg;

// Opens the dialog for the main window and returns when it is closed.
void ShowArchiverSwitch(QWidget* owner);
