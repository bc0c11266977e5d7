/*
 * Runs the poll window. A PollScheduler owns the rows and does the work, while the model and
 * delegate only read it. Hooks from the scheduler call back into the window to repaint rows,
 * update buttons and captions, tell the model about row moves, and queue start passes. A
 * one-second timer ticks the scheduler and refreshes the focused row's detail pane and the
 * countdowns. Actions on rows go to the scheduler, and then the focus is restored by row number.
 * The window refuses to close while the scheduler runs or jobs are attached.
 */
#include "lists/frm_dial_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/read_form.h"
#include "lists/dial_list_delegate.h"
#include "lists/dial_list_model.h"
#include "lists/logic/poll_live_services.h"
#include "lists/logic/poll_texts.h"
#include "platform/ui_bridge.h"
#include "ports/port_manager.h"
#include "storage/list_loaders.h"

namespace {

// The period of the scheduler's tick, which also refreshes the pauses shown on the rows.
constexpr int kTickMs = 1000;
// Starting a read job takes the window's thread about a millisecond: eight keep a pass short.
constexpr int kStartsPerPass = 8;
// Row repaints are gathered for this long, so a row is redrawn at most about ten times a second.
constexpr int kRowRepaintMs = 100;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QPushButton* Button(const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(button->toolTip());
    return button;
}

QLineEdit* ReadOnlyEdit() {
    auto* edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

TfrmDialList::TfrmDialList(MyBaseForm* parentForm)
    : TfrmDialList(parentForm, LivePollServices(*GlobalPortManager)) {}

TfrmDialList::TfrmDialList(MyBaseForm* parentForm, PollServices services)
    : MyBaseForm(parentForm), poll_(std::make_unique<PollScheduler>(std::move(services))) {
    // The controls come first, because the hooks below reach model_ and the list. The scheduler
    // already exists, because BuildControls hands it to the model and the delegate.
    BuildControls();
    PollScheduler::Hooks hooks;
    hooks.runStateChanged = [this] { ShowRunState(); };
    // After a check change, the start button's enabled state is read again from the scheduler.
    hooks.checksChanged = [this](int row) {
        RepaintRow(row);
        UpdateStartButton();
    };
    // These hooks wrap the model's move notifications around the scheduler's move, so the view's
    // selection follows the moved row.
    hooks.beforeRowMove = [this](int from) { model_->BeforeRowMove(from); };
    hooks.afterRowMove = [this] { model_->AfterRowMove(); };
    // One queued pass serves every ask made before it runs.
    auto* nextPass = new QTimer(this);
    nextPass->setSingleShot(true);
    nextPass->setInterval(0);
    connect(nextPass, &QTimer::timeout, this, [this] { poll_->StartDueRows(); });
    // Calling start() on a pending timer restarts it, so any number of asks before the event loop
    // runs lead to one timeout and one StartDueRows.
    hooks.startsDeferred = [nextPass] { nextPass->start(); };
    hooks.rowChanged = [this](int row) {
        RepaintRow(row);
        // The detail pane follows only the focused row.
        if (row == FocusedRow()) ShowDeviceState(row);
    };
    poll_->SetHooks(std::move(hooks));
    poll_->StartsPerPass = kStartsPerPass;
    // The hooks are set before the rows load and before SetStopped, so whatever these report
    // reaches the window.
    LoadRows();
    poll_->SetStopped();
    StringList groups;
    GetGroupList(*Options, groups);
    // Group names follow the "Общая" entry added in BuildControls.
    for (const std::string& group : groups) GroupComboBox->addItem(Text(group));
}

TfrmDialList::~TfrmDialList() = default;

void TfrmDialList::BuildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QGridLayout(central);

    // Column titles at the columns of the drawing, each column as wide as its title needs, the
    // state column also as wide as its widest state text.
    auto* header = new QWidget;
    // The title strip is a plain widget with labels placed by position. It is one font line plus 4
    // tall, like the rows.
    header->setFixedHeight(fontMetrics().height() + 4);
    const char* const titles[kPollColumnCount] = {"Состояние:", "Пауза:", "Телефон/Адрес/Порт:", "Шлюз:",
                                                  "Коментарий:"};
    std::array<int, kPollColumnCount> textWidths{};
    for (int column = 0; column < kPollColumnCount; ++column) {
        auto* label = new QLabel(QString::fromUtf8(titles[column]), header);
        textWidths[static_cast<size_t>(column)] = label->sizeHint().width();
        ColumnTitles[column] = label;
    }
    int& stateWidth = textWidths[kColumnState];
    // The state texts are measured in the window's font, in both the bold and the italic form the
    // rows use.
    stateWidth = std::max(stateWidth, DialListDelegate::WidestStateText(font()));
    const PollColumnEdges edges = PollColumnEdgesFor(textWidths);
    for (int column = 0; column < kPollColumnCount; ++column) {
        // The titles use the delegate's edges and DrawingLeft plus the text inset, so each title
        // sits over its column's text.
        ColumnTitles[column]->move(DialListDelegate::DrawingLeft() + edges[static_cast<size_t>(column)] + kPollColumnInset, 0);
    }
    layout->addWidget(header, 0, 0);

    PhonesCheckList = new QListView;
    PhonesCheckList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Uniform sizes make the view use one row's sizeHint for all rows, which is why the delegate
    // sizes rows for the widest comment.
    PhonesCheckList->setUniformItemSizes(true);
    PhonesCheckList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport's filter records where right clicks land, to find the context menu's row.
    PhonesCheckList->viewport()->installEventFilter(this);
    model_ = new DialListModel(*poll_, this);
    PhonesCheckList->setModel(model_);
    PhonesCheckList->setItemDelegate(new DialListDelegate(*poll_, edges, this));
    layout->addWidget(PhonesCheckList, 1, 0);

    auto* detail = new QGridLayout;
    StateEdit = ReadOnlyEdit();
    DeviceNameEdit = ReadOnlyEdit();
    DayDateBeginEdit = ReadOnlyEdit();
    DayDateEndEdit = ReadOnlyEdit();
    HourDateBeginEdit = ReadOnlyEdit();
    HourDateEndEdit = ReadOnlyEdit();
    JurnalDateEdit = ReadOnlyEdit();
    TryCounterDataLabel = new QLabel(QStringLiteral("0/0"));
    const auto label = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
    detail->addWidget(label("Состояние:"), 0, 0);
    detail->addWidget(StateEdit, 0, 1, 1, 3);
    detail->addWidget(label("№ устройства:"), 1, 0);
    detail->addWidget(DeviceNameEdit, 1, 1);
    detail->addWidget(label("Попыток связи:"), 1, 2);
    detail->addWidget(TryCounterDataLabel, 1, 3);
    detail->addWidget(label("Суточный архив с:"), 2, 0);
    detail->addWidget(DayDateBeginEdit, 2, 1);
    detail->addWidget(label("по:"), 2, 2);
    detail->addWidget(DayDateEndEdit, 2, 3);
    detail->addWidget(label("Часовой архив c:"), 3, 0);
    detail->addWidget(HourDateBeginEdit, 3, 1);
    detail->addWidget(label("по:"), 3, 2);
    detail->addWidget(HourDateEndEdit, 3, 3);
    detail->addWidget(label("Журнал:"), 4, 0);
    detail->addWidget(JurnalDateEdit, 4, 1);
    layout->addLayout(detail, 2, 0);
    MessagesMemo = new QPlainTextEdit;
    MessagesMemo->setReadOnly(true);
    MessagesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MessagesMemo, 3, 0);

    auto* side = new QVBoxLayout;
    ShowButtonGroupBox = new QGroupBox(QStringLiteral("Опросить"));
    auto* runBox = new QVBoxLayout(ShowButtonGroupBox);
    AllButton = Button("ПУСК", "Запустить считывание данных со всех приборов которые включенны в работу");
    CurrentButton = Button("Текущий", "Считывание данных  в ручном режиме с прибора на котором стоит курсор");
    Exit = Button("Закрыть", "Прервать опрос или закрыть окно, если опрос не производится");
    ReadNewOnlyCheckBox = new QCheckBox(QStringLiteral("Считывать только новое"));
    ReadNewOnlyCheckBox->setToolTip(QStringLiteral(
        "Если галочка стоит, то при опросе будут считываться только появившиеся после предыдущего опроса данные"));
    ReadNewOnlyCheckBox->setChecked(true);
    runBox->addWidget(AllButton);
    runBox->addWidget(CurrentButton);
    runBox->addWidget(ReadNewOnlyCheckBox);
    runBox->addWidget(Exit);
    side->addWidget(ShowButtonGroupBox);
    OnAllButton = Button("Включить все", "Включить в работу (пометить галочкой) все приборы");
    OffAllButton = Button("Исключить все", "Исключить из работы все приборы  (снять пометку галочкой)");
    side->addWidget(OnAllButton);
    side->addWidget(OffAllButton);
    side->addWidget(label("Группа:"));
    GroupComboBox = new QComboBox;
    GroupComboBox->addItem(QStringLiteral("Общая"));
    side->addWidget(GroupComboBox);
    OnGroupButton = Button("Включить", "Включить в работу (пометить галочкой) все приборы принадлежащие заданной группе");
    OffGroupButton = Button("Исключить", "Исключить из работы все приборы принадлежащие заданной группе  (снять пометку)");
    side->addWidget(OnGroupButton);
    side->addWidget(OffGroupButton);
    side->addStretch();
    // The side column spans all four grid rows in column 1.
    layout->addLayout(side, 0, 1, 4, 1);
    BuildPopupMenu();

    AllDeviceTimer = new QTimer(this);
    AllDeviceTimer->setInterval(kTickMs);
    // Dozens of jobs send hundreds of codes a second; their rows are repainted together, a few
    // times a second, rather than once per code.
    RepaintTimer_ = new QTimer(this);
    RepaintTimer_->setSingleShot(true);
    RepaintTimer_->setInterval(kRowRepaintMs);
    connect(RepaintTimer_, &QTimer::timeout, this, [this] {
        // One update covers every row rectangle gathered since the timer started; the region is
        // then emptied for the next batch.
        PhonesCheckList->viewport()->update(rowsToRepaint_);
        rowsToRepaint_ = QRegion();
    });

    connect(AllDeviceTimer, &QTimer::timeout, this, [this] { AllDeviceTimerTimer(); });
    connect(AllButton, &QPushButton::clicked, this, [this] {
        // The check box's state is copied first, so the run started here uses it.
        poll_->ReadNewOnly = ReadNewOnlyCheckBox->isChecked();
        poll_->AllButtonClick();
        // All rows are repainted at once here, not through RepaintRow.
        PhonesCheckList->viewport()->update();
        ShowEmptyPoolNotice();
    });
    connect(CurrentButton, &QPushButton::clicked, this, [this] { CurrentButtonClick(); });
    connect(Exit, &QPushButton::clicked, this, [this] { CancelWork(); });
    // While idle, the check box feeds the scheduler directly; ShowRunState disables it during a
    // run.
    connect(ReadNewOnlyCheckBox, &QCheckBox::toggled, this, [this](bool on) { poll_->ReadNewOnly = on; });
    // A click on the current row reloads its log too; any change of the current row, by the
    // keyboard as well, shows the new row's state and log.
    connect(PhonesCheckList, &QListView::clicked, this, &TfrmDialList::PhonesCheckListClick);
    connect(PhonesCheckList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmDialList::PhonesCheckListClick);
    connect(model_, &DialListModel::CheckToggled, this, &TfrmDialList::PhonesCheckListClickCheck);
    connect(OnAllButton, &QPushButton::clicked, this, &TfrmDialList::OnAllButtonClick);
    connect(OffAllButton, &QPushButton::clicked, this, &TfrmDialList::OffAllButtonClick);
    connect(OnGroupButton, &QPushButton::clicked, this, &TfrmDialList::OnGroupButtonClick);
    connect(OffGroupButton, &QPushButton::clicked, this, &TfrmDialList::OffGroupButtonClick);
}

void TfrmDialList::PhonesCheckListClick() {
    // Clearing shownLog_ first makes ShowDeviceState write the log again even when it has not
    // changed.
    ShowLog(nullptr);
    ShowDeviceState(FocusedRow());
}

void TfrmDialList::OnAllButtonClick() { SetAll(true); }
void TfrmDialList::OffAllButtonClick() { SetAll(false); }
void TfrmDialList::OnGroupButtonClick() { SetGroup(true); }
void TfrmDialList::OffGroupButtonClick() { SetGroup(false); }

void TfrmDialList::SetAll(bool on) {
    // The focused row number is kept and made current again, with the selection reduced to it.
    const int focused = FocusedRow();
    poll_->SetAll(on);
    Reselect(focused);
}

void TfrmDialList::SetGroup(bool on) {
    const int focused = FocusedRow();
    poll_->SetGroup(GroupComboBox->currentText().toStdString(), on);
    Reselect(focused);
}

void TfrmDialList::BuildPopupMenu() {
    PhonesPopupMenu = new QMenu(this);
    // Each entry runs its action when triggered, with the window as the connection's context.
    const auto add = [this](const char* text, const std::function<void()>& action) {
        QAction* entry = PhonesPopupMenu->addAction(QString::fromUtf8(text));
        connect(entry, &QAction::triggered, this, action);
        return entry;
    };
    // Wraps a row operation so it acts on the row under the last right click, and does nothing
    // when that click hit no row.
    const auto atPoint = [this](void (TfrmDialList::*operation)(int)) {
        return [this, operation] {
            const int row = RowAtPopupPoint();
            if (row >= 0) (this->*operation)(row);
        };
    };
    add("Включить текущий прибор", atPoint(&TfrmDialList::EnableDevice));
    add("Исключить текущий прибор", atPoint(&TfrmDialList::DisableDevice));
    add("Включить выделенные цветом приборы", [this] { ForSelected(&TfrmDialList::EnableDevice); });
    add("Исключить выделенные цветом приборы", [this] { ForSelected(&TfrmDialList::DisableDevice); });
    add("Включить группу приборов", [this] { OnGroupButton->click(); });
    add("Исключить группу приборов", [this] { OffGroupButton->click(); });
    add("Включить все приборы", [this] { OnAllButton->click(); });
    add("Исключить все приборы", [this] { OffAllButton->click(); });
    PhonesPopupMenu->addSeparator();
    SpeedUpCurrent = add("Ускорить текущий прибор", atPoint(&TfrmDialList::SpeedUpDevice));
    SpeedUpSelected = add("Ускорить выделенные цветом приборы", [this] { ForSelected(&TfrmDialList::SpeedUpDevice); });
    connect(PhonesCheckList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PhonesPopupMenu->popup(PhonesCheckList->viewport()->mapToGlobal(point)); });
}

void TfrmDialList::LoadRows() {
    EntryList devices;
    GetDialList(*Options, devices);
    // The scheduler's rows are replaced inside a model reset, so the view never reads a
    // half-loaded list.
    model_->Reload([&] { poll_->LoadDevices(devices); });
    // With no rows, nothing is made current and the tick timer is not started.
    if (poll_->RowCount() == 0) return;
    PhonesCheckList->setCurrentIndex(model_->index(0));
    ShowDeviceState(0);
    AllDeviceTimer->start();
}

bool TfrmDialList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PhonesCheckList->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The point is kept in viewport coordinates, which indexAt takes; the press still goes on
        // to the list.
        if (mouse->button() == Qt::RightButton) PopupPoint = mouse->position().toPoint();
    }
    return MyBaseForm::eventFilter(watched, event);
}

void TfrmDialList::AllDeviceTimerTimer() {
    // The timer is stopped and started again around the work, so the next tick comes a full second
    // after this one finishes.
    AllDeviceTimer->stop();
    poll_->AllDeviceTimerTimer();
    ShowDeviceState(FocusedRow());
    // The waiting times count down on the rows in sight.
    PhonesCheckList->viewport()->update();
    AllDeviceTimer->start();
    ShowEmptyPoolNotice();
}

void TfrmDialList::ShowEmptyPoolNotice() {
    // Returns at once unless the scheduler has a notice to show.
    if (!poll_->TakeEmptyPoolNotice()) return;
    // Shown from the event loop, so that no start pass waits for the user.
    QTimer::singleShot(0, this, [this] {
        platform::ShowMessage(kEmptyModemPoolText, kEmptyModemPoolCaption, platform::MessageIcon::None);
    });
}

void TfrmDialList::ShowRunState() {
    const bool running = poll_->Running;
    // Manual reads and the read-new-only choice are locked while a run is on.
    ReadNewOnlyCheckBox->setEnabled(!running);
    CurrentButton->setEnabled(!running);
    Exit->setText(Text(PollExitCaption(running)));
    setWindowTitle(Text(PollWindowCaption(running)));
    // The frame holding the form, when there is one, shows the same title.
    if (Frame()) Frame()->setWindowTitle(windowTitle());
    UpdateStartButton();
}

void TfrmDialList::CurrentButtonClick() {
    const TDeviceDataItem* item = poll_->Item(FocusedRow());
    // With no focused row, or one the scheduler has no item for, no reading window opens.
    if (item == nullptr) return;
    // A copy on this stack, as the reading window reads it only while it is built.
    const DeviceDataParam device = item->Device;
    (new TRead(this, &device))->ShowForm();
}

void TfrmDialList::UpdateStartButton() { AllButton->setEnabled(poll_->StartButtonEnabled()); }

void TfrmDialList::EnableDevice(int row) { poll_->EnableDevice(row); }

void TfrmDialList::DisableDevice(int row) { poll_->DisableDevice(row); }

void TfrmDialList::SpeedUpDevice(int row) {
    poll_->SpeedUpDevice(row);
    // Repainted so that the row shows its new values.
    RepaintRow(row);
}

void TfrmDialList::RepaintRow(int row) {
    if (row < 0 || row >= poll_->RowCount()) return;
    // Rectangles of several rows join into one region. The timer starts only if idle, so every row
    // asked for is drawn within 100 ms of the batch's first request.
    rowsToRepaint_ += PhonesCheckList->visualRect(model_->index(row));
    if (!RepaintTimer_->isActive()) RepaintTimer_->start();
}

void TfrmDialList::ShowDeviceState(int row) {
    // Row -1, or any row without an item, leaves the pane as it was.
    const TDeviceDataItem* item = poll_->Item(row);
    if (item == nullptr) return;
    StateEdit->setText(Text(RowStateDetailText(item->State)));
    QPalette palette = StateEdit->palette();
    // The same red rule as the row's state column; other states are black.
    palette.setColor(QPalette::Text, RowStateIsRed(item->State) ? QColor(Qt::red) : QColor(Qt::black));
    StateEdit->setPalette(palette);
    DeviceNameEdit->setText(Text(item->DeviceNumber));
    DayDateBeginEdit->setText(Text(item->DayBeginText));
    DayDateEndEdit->setText(Text(item->DayEndText));
    HourDateBeginEdit->setText(Text(item->HourBeginText));
    HourDateEndEdit->setText(Text(item->HourEndText));
    JurnalDateEdit->setText(Text(item->JurnalDateText));
    ShowLog(&item->Log);
    // The counter shows the row's attempts against the scheduler's DialMAXNum.
    TryCounterDataLabel->setText(Text(AttemptCounterText(item->Attempts, poll_->DialMAXNum())));
}

void TfrmDialList::ShowLog(const std::vector<std::string>* log) {
    if (log == nullptr) {
        shownLog_.clear();
        MessagesMemo->clear();
        return;
    }
    // Compared whole: a row's log may be as long as the one shown and still another.
    if (*log == shownLog_) return;
    shownLog_ = *log;
    QStringList lines;
    for (const std::string& line : shownLog_) lines << Text(line);
    MessagesMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // Scrolled to the end so that the newest line is in view.
    MessagesMemo->verticalScrollBar()->setValue(MessagesMemo->verticalScrollBar()->maximum());
}

int TfrmDialList::FocusedRow() const {
    const QModelIndex current = PhonesCheckList->currentIndex();
    // Returns -1 when the list has no current row.
    return current.isValid() ? current.row() : -1;
}

int TfrmDialList::RowAtPopupPoint() const {
    const QModelIndex index = PhonesCheckList->indexAt(PopupPoint);
    return index.isValid() ? index.row() : -1;
}

void TfrmDialList::ForSelected(void (TfrmDialList::*operation)(int)) {
    QModelIndexList selected = PhonesCheckList->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    // QModelIndex orders by row first, so the operations run from top to bottom.
    std::sort(selected.begin(), selected.end());
    const int focused = FocusedRow();
    for (const QModelIndex& index : selected) {
        (this->*operation)(index.row());
        // Each row leaves the selection once handled; at the end, Reselect makes the earlier
        // focused row current and the only one selected.
        PhonesCheckList->selectionModel()->select(index, QItemSelectionModel::Deselect);
    }
    Reselect(focused);
}

void TfrmDialList::Reselect(int row) {
    if (row < 0) return;
    // ClearAndSelect drops any other selection.
    PhonesCheckList->selectionModel()->setCurrentIndex(model_->index(row),
                                                       QItemSelectionModel::ClearAndSelect);
}

void TfrmDialList::PhonesCheckListClickCheck(int row, bool checked) {
    // The toggled row ends up current and alone in the selection, whatever was selected before.
    PhonesCheckList->clearSelection();
    checked ? EnableDevice(row) : DisableDevice(row);
    Reselect(row);
}

void TfrmDialList::CancelWork() {
    // The window closes only when the scheduler's CancelWork returns true; otherwise it stays
    // open.
    if (poll_->CancelWork()) CloseForm();
}

void TfrmDialList::closeEvent(QCloseEvent* event) {
    // Jobs report to this window while they run: it closes only when stopped.
    if (poll_->Running || poll_->AttachedJobs() > 0) {
        event->ignore();
        return;
    }
    // The tick stops only once the window is really closing.
    AllDeviceTimer->stop();
    MyBaseForm::closeEvent(event);
}
