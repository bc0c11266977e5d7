#pragma once
// The poll-by-list window: the enabled devices of the device list as a check list, read several
// at a time on a one-second tick by the scheduler it shows (lists/logic/poll_scheduler.h), with
// the detail and the log of the selected row.

#include <QPoint>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "app/my_base_form.h"
#include "lists/logic/poll_columns.h"
#include "lists/logic/poll_scheduler.h"

class DialListModel;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TfrmDialList final : public MyBaseForm {
    Q_OBJECT
public:
    // The window over the program's port manager and read jobs.
    explicit TfrmDialList(MyBaseForm* parentForm);
    // The window over the given services (tests choose the folder and the settings).
    TfrmDialList(MyBaseForm* parentForm, PollServices services);
    ~TfrmDialList() override;

    // Stops the run, or closes the window when no run is in progress.
    void CancelWork() override;

    void EnableDevice(int row);
    void DisableDevice(int row);
    void SpeedUpDevice(int row);
    void ShowDeviceState(int row);
    void UpdateStartButton();
    // Opens the reading window for the focused row's device.
    void CurrentButtonClick();
    int CheckedCount() const { return poll_->CheckedCount(); }
    PollScheduler& Scheduler() { return *poll_; }

    // The header labels above the list, in column order.
    QLabel* ColumnTitles[kPollColumnCount];
    QListView* PhonesCheckList;
    QMenu* PhonesPopupMenu;
    // The popup entries that bring the next attempt of the row under the pointer, or of the
    // selected rows, forward.
    QAction* SpeedUpCurrent;
    QAction* SpeedUpSelected;
    QGroupBox* ShowButtonGroupBox;
    QPushButton* AllButton;
    QPushButton* CurrentButton;
    QPushButton* Exit;
    QCheckBox* ReadNewOnlyCheckBox;
    QLineEdit* StateEdit;
    QLineEdit* DeviceNameEdit;
    QLineEdit* DayDateBeginEdit;
    QLineEdit* DayDateEndEdit;
    QLineEdit* HourDateBeginEdit;
    QLineEdit* HourDateEndEdit;
    QLineEdit* JurnalDateEdit;
    QLabel* TryCounterDataLabel;
    QPlainTextEdit* MessagesMemo;
    QPushButton* OnAllButton;
    QPushButton* OffAllButton;
    QComboBox* GroupComboBox;
    QPushButton* OnGroupButton;
    QPushButton* OffGroupButton;
    QTimer* AllDeviceTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    void LoadRows();
    void AllDeviceTimerTimer();
    void ShowRunState();
    // Shows the log in the memo unless the memo shows it already; null empties the memo.
    void ShowLog(const std::vector<std::string>* log);
    void RepaintRow(int row);
    // The empty modem pool, told once per run after a start pass found it.
    void ShowEmptyPoolNotice();
    int FocusedRow() const;
    int RowAtPopupPoint() const;
    // Runs the operation on every selected row in list order, deselecting each.
    void ForSelected(void (TfrmDialList::*operation)(int));
    // Keeps the focused row selected after an operation on many rows.
    void Reselect(int row);
    void PhonesCheckListClickCheck(int row, bool checked);
    // Any change of the current row, not only a click: the memo is emptied and the row shown.
    void PhonesCheckListClick();
    void OnAllButtonClick();
    void OffAllButtonClick();
    void OnGroupButtonClick();
    void OffGroupButtonClick();
    // Checks or clears every row, or the rows of the group chosen, keeping the focused row.
    void SetAll(bool on);
    void SetGroup(bool on);

    std::unique_ptr<PollScheduler> poll_;
    QTimer* RepaintTimer_ = nullptr;
    QRegion rowsToRepaint_;
    DialListModel* model_ = nullptr;
    QPoint PopupPoint;
    std::vector<std::string> shownLog_;
};
