#pragma once
// The current-values window: one tab per device, and the device of the selected tab is read
// again and again, one poll at a time on a thread of its own, with a pause after each. It shows
// the values and totals of the last reading in two grids and saves them to "<number>_CUR.DAT"
// on request. The cycle itself (ticks, lines, events, closing) is CurDataCycle; this class binds
// it to the widgets and runs the poll threads.
//
// Openers: construct with the opener and the line it lends (null for none), check
// IsInitialized, AddDevice for each device, then Start. An opener that lends a line adds one
// device only. The window reports its closing to the opener (ChildClosed) and frees itself; it
// stays open until its last poll thread has sent its final event, so no thread ever calls a
// window that is gone.

#include <QPointer>
#include <string>
#include <vector>

#include "app/logic/cur_data_cycle.h"
#include "app/logic/cur_data_lines.h"
#include "app/my_base_form.h"

class CurDataGridView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;
class ReadCurDataThread;

class TCurData final : public MyBaseForm, private CurDataPolls {
    Q_OBJECT
public:
    TCurData(MyBaseForm* parentForm, Port* callerPort);
    ~TCurData() override;

    bool IsInitialized() const { return initialised_; }
    // Adds a tab for the device and keeps a copy of its entry (0 connection kind, 1 address,
    // 2 comment, 3 gateway number, 5 operator).
    void AddDevice(const std::vector<std::string>& entry);
    void Start();

    void CancelWork() override;
    void ExitClick();
    void WriteClick();

    const CurDataCycle& Cycle() const { return cycle_; }

    QTabBar* ChannelTabs;
    QGroupBox* GroupBox1;
    QLineEdit* DevNumEdit;
    QLineEdit* Thv_Edit;
    CurDataGridView* CurDataGrid;
    QGroupBox* GroupBox2;
    QLineEdit* Date;
    CurDataGridView* TotalDataGrid;
    QLineEdit* TR_Edit;
    QLabel* TrLabel;
    QPushButton* Write;
    QLabel* MessageLabel;
    QLabel* TimeStepLeftLabel;
    QPushButton* Exit;
    QTimer* MainTimer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildValuesBox();
    QWidget* BuildTotalsBox();
    QWidget* BuildBottomPanel();

    void StartPoll(const CurDataPollRequest& request) override;
    void TerminatePoll() override;

    void MainTimerTimer();
    void ChannelTabsChanged(int index);
    void OnPollEvent(int code, const CurDataRecords& records);
    void ShowValues();
    // Makes the widgets say what the cycle's screen says.
    void Render();

    PortManagerLines lines_;
    CurDataCycle cycle_;
    // The last poll thread started, until it has sent its final event.
    ReadCurDataThread* pollThread_ = nullptr;
    unsigned timerStarts_ = 0;
    unsigned valuesRead_ = 0;
    bool started_ = false;
    bool initialised_ = false;
};
