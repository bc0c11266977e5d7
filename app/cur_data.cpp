/*
 * Binds a CurDataCycle to the current-values window's widgets. The constructor builds the tabs,
 * two hidden boxes with grids, and a bottom row, and lets the cycle ask for an immediate redraw.
 * Each timer tick, poll event or tab change goes to the cycle first. Render then copies the
 * cycle's screen into the widgets, restarting the single-shot timer only when the screen's start
 * counter has changed. Poll threads report through a guarded pointer, and the grids fetch their
 * cells from the cycle's records at every paint.
 */
#include "app/cur_data.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/cur_data_grid.h"
#include "app/logic/cur_data_texts.h"
#include "app/logic/read_cur_data_thread.h"
#include "platform/ui_bridge.h"
#include "ports/port_manager.h"
#include "protocol/current_values_file.h"
#include "reader/device_file_stem.h"

namespace {

constexpr int kClientWidth = 773;
constexpr int kClientHeight = 520;

QString Text(const std::string& text) { return QString::fromStdString(text); }

constexpr int kMargin = 2;
constexpr int kSpacing = 3;

// A read-only edit of the given width, wider where the font needs more for the longest text it
// shows (the sample), so that a larger desktop font never cuts a value.
QLineEdit* ReadOnlyEdit(int width, const char* sample) {
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The line edit keeps two more pixels of its own on either side of the text.
    const int needed = edit->fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + margins.left() +
                       margins.right() + frame + 4;
    edit->setFixedWidth(std::max(width, needed));
    return edit;
}

// The grids take most of the window, so the boxes around them keep their edges narrow.
void Tighten(QLayout* layout) {
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
}

}  // namespace

// lines_ is declared before cycle_, so it is already constructed when the cycle is given it.
TCurData::TCurData(MyBaseForm* parentForm, Port* callerPort)
    : MyBaseForm(parentForm), cycle_(callerPort, lines_, *this) {
    setWindowTitle(QStringLiteral("Текущие данные"));
    if (!Frame()) resize(kClientWidth, kClientHeight);
    BuildControls();
    // repaint() rather than update(), so the window is drawn at once even when the event loop is
    // not reached first.
    cycle_.SetShowNow([this] {
        Render();
        repaint();
    });
    Render();
    ShowForm();
    // Set last, so IsInitialized is true only once construction has run through.
    initialised_ = true;
}

// Runs before any member is destroyed, so the cycle can still use lines_ while it finishes.
TCurData::~TCurData() { cycle_.Finish(); }

// Follows the opener order of construct, add each device, then Start. With an empty list, Start
// does nothing and no poll begins.
TCurData* TCurData::Open(MyBaseForm* parentForm, Port* callerPort, const std::vector<std::vector<std::string>>& devices) {
    auto* window = new TCurData(parentForm, callerPort);
    for (const auto& device : devices) window->AddDevice(device);
    window->Start();
    return window;
}

void TCurData::BuildControls() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    Tighten(layout);
    ChannelTabs = new QTabBar;
    // Tabs keep the width of their text rather than stretching across the bar.
    ChannelTabs->setExpanding(false);
    layout->addWidget(ChannelTabs);
    // The boxes keep the size their grids and captions need: where the window is smaller (a
    // larger desktop font), they scroll rather than being squeezed over one another.
    auto* content = new QWidget;
    auto* boxes = new QHBoxLayout(content);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(kSpacing);
    boxes->addWidget(BuildValuesBox(), 0, Qt::AlignTop);
    boxes->addWidget(BuildTotalsBox(), 0, Qt::AlignTop);
    boxes->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with a larger window, and the stretch after the boxes keeps them at the
    // left.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    layout->addWidget(BuildBottomPanel());
    setCentralWidget(central);

    MainTimer = new QTimer(this);
    MainTimer->setSingleShot(true);
    // Only the first start uses this interval. Later starts in Render take the screen's interval.
    MainTimer->setInterval(kCurDataFirstInterval);
    connect(MainTimer, &QTimer::timeout, this, &TCurData::MainTimerTimer);
    // AddDevice and Start block this signal while they change the tabs, so adding a tab never
    // selects a device.
    connect(ChannelTabs, &QTabBar::currentChanged, this, &TCurData::ChannelTabsChanged);
}

QWidget* TCurData::BuildValuesBox() {
    GroupBox1 = new QGroupBox(QStringLiteral("Текущие данные"));
    auto* box = new QVBoxLayout(GroupBox1);
    Tighten(box);
    DevNumEdit = ReadOnlyEdit(130, "000000000000");
    Thv_Edit = ReadOnlyEdit(70, "-000.00");
    // The captions in a row of their own, each beside its edit: a caption never shares a
    // column of the grid below, so none is drawn under an edit.
    auto* captions = new QHBoxLayout;
    captions->setSpacing(kSpacing);
    captions->addWidget(new QLabel(QStringLiteral("N прибора:")));
    captions->addWidget(DevNumEdit);
    captions->addStretch();
    captions->addWidget(new QLabel(QStringLiteral("t хол.воды град.С:")));
    captions->addWidget(Thv_Edit);
    box->addLayout(captions);
    // The cell function reads cycle_.Records() at each paint, so ShowValues only has to call
    // update() for new values to appear.
    CurDataGrid = new CurDataGridView(kCurDataGridRows, kCurDataGridColumns, [this](int row, int column) {
        return CurDataGridCell(cycle_.Records().current, row, column);
    });
    box->addWidget(CurDataGrid, 0, Qt::AlignLeft);
    // Both boxes stay hidden until the cycle's screen says values are shown.
    GroupBox1->hide();
    return GroupBox1;
}

QWidget* TCurData::BuildTotalsBox() {
    GroupBox2 = new QGroupBox(QStringLiteral("Накопленные данные"));
    auto* grid = new QGridLayout(GroupBox2);
    Tighten(grid);
    Date = ReadOnlyEdit(130, "00-00-0000 00:00");
    grid->addWidget(new QLabel(QStringLiteral("Дата:")), 0, 0);
    grid->addWidget(Date, 0, 1, Qt::AlignLeft);
    TotalDataGrid = new CurDataGridView(kTotalDataGridRows, kTotalDataGridColumns, [this](int row, int column) {
        return TotalDataGridCell(cycle_.Records().totals, row, column);
    });
    grid->addWidget(TotalDataGrid, 1, 0, 1, 2);
    TrLabel = new QLabel(QStringLiteral("Tр час:"));
    TR_Edit = ReadOnlyEdit(130, "00000000.00");
    grid->addWidget(TrLabel, 2, 0);
    grid->addWidget(TR_Edit, 2, 1, Qt::AlignLeft);
    GroupBox2->hide();
    return GroupBox2;
}

QWidget* TCurData::BuildBottomPanel() {
    auto* panel = new QWidget;
    auto* row = new QHBoxLayout(panel);
    Tighten(row);
    Write = new QPushButton(QStringLiteral("Сохранить в файл"));
    MessageLabel = new QLabel;
    TimeStepLeftLabel = new QLabel(QStringLiteral("0"));
    Exit = new QPushButton(QStringLiteral("       Отмена"));
    Exit->setToolTip(QStringLiteral("Прервать передачу и закрыть окно"));
    Exit->setStatusTip(Exit->toolTip());
    row->addWidget(Write);
    row->addWidget(MessageLabel, 1);
    row->addWidget(TimeStepLeftLabel);
    row->addWidget(Exit);
    connect(Write, &QPushButton::clicked, this, &TCurData::WriteClick);
    connect(Exit, &QPushButton::clicked, this, &TCurData::ExitClick);
    return panel;
}

void TCurData::AddDevice(const std::vector<std::string>& entry) {
    cycle_.AddDevice(entry);
    // Adding the first tab to an empty bar makes it current and emits currentChanged. The blocker
    // keeps ChannelTabsChanged out of that.
    const QSignalBlocker quiet(ChannelTabs);
    ChannelTabs->addTab(Text(CurDataCycle::TabCaption(entry)));
}

void TCurData::Start() {
    // With no devices, started_ stays false, so tab changes are ignored and no poll ever starts.
    if (cycle_.DeviceCount() == 0) return;
    started_ = true;
    {
        const QSignalBlocker quiet(ChannelTabs);
        ChannelTabs->setCurrentIndex(0);
    }
    cycle_.Start();
    Render();
}

void TCurData::ChannelTabsChanged(int index) {
    // Before Start, and for the tab already being watched, nothing happens.
    if (!started_ || index == cycle_.CurrentIndex()) return;
    if (!cycle_.CanChangeTab()) {
        // Refused: the tab of the device being watched stays selected.
        const QSignalBlocker quiet(ChannelTabs);
        ChannelTabs->setCurrentIndex(cycle_.CurrentIndex());
        return;
    }
    cycle_.SelectDevice(index);
    Render();
}

void TCurData::MainTimerTimer() {
    cycle_.Tick();
    Render();
    if (cycle_.TakeEmptyPoolNotice()) {
        // From the event loop: the box waits for the user, the cycle must not.
        QTimer::singleShot(0, this, [] {
            platform::ShowMessage(kEmptyModemPoolText, kEmptyModemPoolCaption, platform::MessageIcon::None);
        });
    }
}

void TCurData::StartPoll(const CurDataPollRequest& request) {
    // The callback checks this QPointer, so an event arriving after the window has been deleted is
    // dropped rather than delivered to freed memory.
    const QPointer<TCurData> window(this);
    pollThread_ = ReadCurDataThread::Launch(request.waitForPort, request.number, request.channel, request.gateNumber,
                                            [window](int code, const CurDataRecords& records) {
                                                if (window) window->OnPollEvent(code, records);
                                            });
    if (pollThread_ == nullptr) {
        // Without a thread the poll failed before its first exchange: shown as a failed line.
        const CurDataRecords none;
        // Fed to the cycle in this order, start then failure, as if a thread had reported them.
        OnPollEvent(kPollStarted, none);
        OnPollEvent(kPollLineFailed, none);
    }
}

void TCurData::TerminatePoll() {
    // Does nothing when no poll thread is recorded.
    if (pollThread_) pollThread_->Terminate();
}

void TCurData::OnPollEvent(int code, const CurDataRecords& records) {
    cycle_.OnPollEvent(code, &records);
    // The pointer is cleared once the cycle says the thread is no longer alive, so TerminatePoll
    // never reaches a finished thread.
    if (!cycle_.ThreadAlive()) pollThread_ = nullptr;
    Render();
    // A close that the cycle put off is carried out here, once the screen asks for it.
    if (cycle_.Screen().closeNow) CloseForm();
}

void TCurData::ShowValues() {
    const CurDataEditTexts texts = CurDataEdits(cycle_.Records());
    TR_Edit->setText(Text(texts.operatingHours));
    TR_Edit->setVisible(texts.operatingHoursShown);
    TrLabel->setVisible(texts.operatingHoursShown);
    Thv_Edit->setText(Text(texts.coldWaterTemp));
    Date->setText(Text(texts.date));
    DevNumEdit->setText(Text(texts.deviceNumber));
    CurDataGrid->update();
    TotalDataGrid->update();
}

void TCurData::Render() {
    const CurDataScreen& screen = cycle_.Screen();
    // Values are redrawn only when the cycle's count of readings changes, for example from 3 to 4,
    // not at every tick or message.
    if (screen.valuesRead != valuesRead_) {
        valuesRead_ = screen.valuesRead;
        ShowValues();
    }
    GroupBox1->setVisible(screen.valuesShown);
    GroupBox2->setVisible(screen.valuesShown);
    MessageLabel->setText(Text(screen.message));
    TimeStepLeftLabel->setText(QString::number(screen.ticksShown));
    Write->setEnabled(screen.writeEnabled);
    // A running countdown is not restarted by every Render. With timerStarts going from 5 to 6,
    // the timer starts with screen.timerInterval; a later Render that still shows 6 leaves it
    // alone.
    if (!screen.timerRunning) {
        MainTimer->stop();
    } else if (screen.timerStarts != timerStarts_) {
        MainTimer->start(screen.timerInterval);
    }
    // The count is stored even while the timer is stopped. A later running screen with the same
    // count therefore does not start it.
    timerStarts_ = screen.timerStarts;
}

void TCurData::CancelWork() { CloseForm(); }

void TCurData::ExitClick() {
    // The window closes only when cycle_.Exit() returns true.
    if (cycle_.Exit()) CancelWork();
}

void TCurData::WriteClick() {
    // The button is off while a poll thread lives, so the line has one user at a time.
    if (cycle_.ThreadAlive()) return;
    // Saves into the program's current directory.
    SaveCurrentData(cycle_.CurrentPort(), true, std::filesystem::current_path(), DeviceFileStem);
}

void TCurData::closeEvent(QCloseEvent* event) {
    // When the cycle refuses, the close is ignored and the window stays; OnPollEvent calls
    // CloseForm once the screen's closeNow is set.
    if (!cycle_.RequestClose()) {
        event->ignore();
        return;
    }
    // The timer is stopped so that no tick reaches the cycle once closing goes ahead.
    MainTimer->stop();
    MyBaseForm::closeEvent(event);
}
