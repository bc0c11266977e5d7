#pragma once
// The reading window: the user reads the archives of one meter over a serial line, a modem or
// TCP/IP, or downloads and clears the archiver, and follows the job in a list of messages. The
// window is a thin view: which controls a kind enables, the texts per status code and line
// state, the gateway check, the job's outcome and the history file are Qt-free units in
// app/logic/.
//
// A job's status codes arrive on this thread while the job waits, so the job's published
// fields are read here without a lock. The window never owns a line: it takes it from the port
// manager and gives it back, or lends it to the job, which gives it back with code 22.

#include <QPointer>
#include <QString>
#include <optional>
#include <string>

#include "app/logic/dial_number_pick.h"
#include "app/logic/read_job_outcome.h"
#include "app/my_base_form.h"

class LorvenixiveDataClass;
class TCurData;
class Port;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

struct ArchiverPortChoice;
enum class ResultField;
struct DeviceDataParam;

class TRead final : public MyBaseForm {
    Q_OBJECT
public:
    // connectType: 0 serial, 1 modem, 2 TCP/IP, 4 archiver, 5 the kind used last.
    TRead(MyBaseForm* parentForm, int connectType);
    // The reading window of one device of the poll-by-list window: its kind, address, operator,
    // gateway and comment; the record is read here and not kept.
    TRead(MyBaseForm* parentForm, const DeviceDataParam* device);
    ~TRead() override;

    void ChildClosed(MyBaseForm* child, int result) override;
    // "Отмена": stops a running job on a connected line, otherwise closes the window.
    void CancelWork() override;
    // The job's progress handler; the owner tag is not used.
    void ReaderProgress(int ownerTag, int code);

    // The command-line modes' reading: the number or address to read, no comment.
    void SetCommandLineNumber(const std::string& dialNumber);

    // Handlers, public so that the tests drive them as the user would.
    void TypeSelectGroupClick();
    void GateNumberEditExit();
    void ReadButtonClick();
    void ReadAllButtonClick();
    void StartReading(bool readAll);
    void DialButtonClick();
    void CheckModemTimerTimer();
    void MoveConnectPictureTimerTimer();
    void DialNumberSelect();
    void ClearButtonClick();

    int ConnectType = 0;
    Port* Channel = nullptr;
    int GateNumber = 0;
    LorvenixiveDataClass* Reader = nullptr;
    bool CloseRequested = false;
    bool DialActive = false;
    bool SavedReadEnabled = false, SavedReadAllEnabled = false, SavedClearEnabled = false;
    int LastModemState = 0;
    // The current-values window opened from here; not owned, it frees itself.
    QPointer<TCurData> CurDataForm;
    int PictureFrame = 0;

    QGroupBox* TypeSelectGroup;
    QButtonGroup* TypeButtons;
    QGroupBox* GroupBox5;
    QLabel* Label9;
    QComboBox* DialNumber;
    QPushButton* DialButton;
    QLabel* OperatorLabel;
    QComboBox* OperatorListComboBox;
    QLabel* ConnectStatusLabel;
    QToolButton* sSpeedButton1;
    QLabel* CommentLabel;
    QLineEdit* Comment;
    QGroupBox* sGroupBox3;
    QLabel* sLabel4;
    QLineEdit* GateNumberEdit;
    QLabel* Label12;
    QPlainTextEdit* MessagesMemo;
    QLineEdit* DeviceName;
    QLineEdit* HourFile;
    QLineEdit* DayFile;
    QLineEdit* MonthFile;
    QLineEdit* HourBeginDate;
    QLineEdit* HourEndDate;
    QLineEdit* DayBeginDate;
    QLineEdit* DayEndDate;
    QLineEdit* MonthBeginDate;
    QLineEdit* MonthEndDate;
    QLineEdit* JurnalDateTimeEdit;
    QCheckBox* HourDataCheckBox;
    QPushButton* ReadAllButton;
    QPushButton* ReadButton;
    QPushButton* ClearButton;
    QPushButton* Exit;
    QTimer* CheckModemTimer;
    QTimer* MoveConnectPictureTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildResultFields(QWidget* area);
    void Init(int connectType);
    void SetupControlsForMode();
    void ClearResultFields();
    // Takes the gateway number field when it holds one; says so and keeps the focus there when not.
    bool AcceptGateNumber();
    QLineEdit* ResultEdit(ResultField field) const;
    void ResetDialState();
    void AddMessage(const QString& text);
    void AddProgressLine(int code);
    void EndOfJob();
    void RestoreButtons();
    // The archiver's port, chosen as a download chooses it, taken as Channel; says so when it
    // cannot be had.
    bool TakeArchiverPort(ArchiverPortChoice& choice);
    bool TakeArchiverLine(bool& present);
    void TakeInputOfTheCheck();
    void LaunchJob(bool readAll);
    void EndJobThatNeverRan(bool ownLine);
    void ClearArchiver();
    void OpenCurrentValues();
    void SetReadButtons(bool enabled);
    void DialOrHangUp();
    void CloseIfRequested();
    void ShowPicture();
    bool FormClose();

    // History.INI: the kind used last and the recent numbers of the current kind.
    void LoadHistory();
    void AddToHistory(int operatorIndex);
    void SaveHistory();
    std::string HistoryPath() const;
    std::vector<std::string> OperatorItems() const;

    ReadJobOutcome outcome_;
    // The archiver was downloaded whole by a job of this window, so clearing loses nothing.
    bool archiverDownloaded_ = false;
    // "Прервать" during a modem job: the line hangs up once the job has ended.
    bool hangUpAfterJob_ = false;
    // Handlers that let events through run one at a time, and a close asked meanwhile waits.
    int busy_ = 0;
    int archiverGroupShift_ = 0;
    // The kind whose controls the window shows; -1 before the first.
    int shownKind_ = -1;
    DialNumberPick numberPick_;
    std::string archiverPort_;
    // The gateway field of the device list entry the window was opened for; empty otherwise.
    std::string listedGateField_;
};
