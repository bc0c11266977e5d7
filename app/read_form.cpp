/*
 * Implements the reading window, which reads a device's archives over a direct serial port, a
 * modem call, TCP/IP or the archiver. A press takes a line (Channel) from GlobalPortManager, and
 * LaunchJob hands it to a LorvenixiveDataClass job (Reader). The job's status codes come back
 * through ReaderProgress, which fills the result fields and the message memo until the end code
 * calls EndOfJob. For a modem, DialOrHangUp opens the call and CheckModemTimer follows its state.
 * Because handlers run pending events, a close that arrives while Reader or busy_ is set only sets
 * CloseRequested, and CloseIfRequested finishes it later from the event loop.
 */
#include "app/read_form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "app/child_window_makers.h"
#include "app/cur_data.h"
#include "app/frm_main.h"
#include "app/logic/archiver_clear_questions.h"
#include "app/logic/archiver_clearing.h"
#include "app/connection_picture.h"
#include "app/logic/connection_history.h"
#include "app/logic/dial_number_pick.h"
#include "app/logic/gate_number_text.h"
#include "app/logic/modem_watch.h"
#include "app/logic/read_job_request.h"
#include "app/logic/read_progress_text.h"
#include "app/logic/read_result_fields.h"
#include "app/logic/read_window_layout.h"
#include "app/logic/device_data_param.h"
#include "app/logic/read_device_entry.h"
#include "app/main_globals.h"
#include "app/nested_events.h"
#include "platform/ui_bridge.h"
#include "ports/port_manager.h"
#include "protocol/read_status.h"
#include "reader/archiver_line.h"
#include "reader/lorvenixive_data.h"
#include "storage/global_settings.h"
#include "storage/list_entry_texts.h"
#include "storage/list_loaders.h"
#include "storage/options_file.h"
#include "storage/serial_ports.h"

namespace {

// The client area has a fixed size; the bottom row of buttons is placed at kClientHeight - 40,
// which is 476.
constexpr int kClientWidth = 721;
constexpr int kClientHeight = 516;
// The result fields start below the gateway group at kGatewayGroupTop + kMemoHeight + 56, which is
// 332. The archiver layout moves this group up to y 3 and grows it by the difference.
constexpr int kGatewayGroupTop = 126;
constexpr int kMemoHeight = 150;
const char* const kPortOpenFailedText = "Ошибка открытия порта!";
const char* const kArchiverCheckText = "Проверяем наличие архиватора. Ждите...";
const char* const kArchiverNotFoundText = "Архиватор не найден!";
const char* const kLinkErrorCaption = "ОШИБКА СВЯЗИ";

// Runs the pending events inside the current handler. A click or a close can therefore arrive in
// the middle of a method, which is why busy_ and CloseRequested exist.
void ProcessMessages() { nested_events::ProcessPending(); }

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The numbers or addresses a box offers, each with the operator remembered for it.
HistoryItems ItemsOf(const QComboBox* box) {
    HistoryItems items;
    // Each item keeps its operator index as integer item data; an item added without data reads
    // back as 0.
    for (int i = 0; i < box->count(); ++i) items.push_back({box->itemText(i).toStdString(), box->itemData(i).toInt()});
    return items;
}

void AddItems(QComboBox* box, const HistoryItems& items) {
    // Stores the operator index as item data, so that ItemsOf reads the same pairs back in the
    // same order.
    for (const HistoryItem& item : items) box->addItem(Text(item.text), item.operatorIndex);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* Label(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    // Sizes the label to its text; a label made with empty text stays small until it is given text
    // and sized again.
    label->adjustSize();
    return label;
}

}  // namespace

// Opened with a connection kind only, as ProgramWindows does; a command-line number is set
// afterwards through SetCommandLineNumber.
TRead::TRead(MyBaseForm* parentForm, int connectType) : MyBaseForm(parentForm) {
    BuildControls();
    Init(connectType);
}

// Opened for one device of a list; device must not be null. Its address, operator, gateway field
// and comment override what Init shows.
TRead::TRead(MyBaseForm* parentForm, const DeviceDataParam* device) : MyBaseForm(parentForm) {
    BuildControls();
    Init(device->ConnectType);
    // An empty address keeps the number that Init took from the history.
    if (!device->Address.empty()) DialNumber->setCurrentText(Text(device->Address));
    // The device's operator when the list has it; else "Не важно".
    if (OperatorListComboBox->count() > 0) {
        OperatorListComboBox->setCurrentIndex(OperatorItemFor(OperatorItems(), device->Operator));
    }
    // A field that names no gateway shows as stored and keeps no gateway here: every press that
    // would call the device refuses it first.
    listedGateField_ = device->GateField;
    const std::string gateShown = ListedGateText(listedGateField_);
    GateNumberEdit->setText(Text(gateShown));
    // GateNumber is whatever value the check yields for the text shown; the gateway note is
    // visible only for a gateway number of 1 or more.
    GateNumber = CheckGateNumberText(gateShown).value;
    Label12->setVisible(GateNumber >= 1);
    CommentLabel->show();
    Comment->show();
    Comment->setText(Text(device->Comment));
}

TRead::~TRead() = default;

// Creates every control at a fixed position. It must run before Init, which reads and sets these
// controls.
void TRead::BuildControls() {
    setWindowTitle(QStringLiteral("Лорвеникс"));
    auto* area = new QWidget;
    area->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(area);

    TypeSelectGroup = new QGroupBox(QStringLiteral("Тип соединения"), area);
    TypeSelectGroup->setGeometry(8, 4, 150, 92);
    TypeSelectGroup->setToolTip(QStringLiteral("Выбирите тип связи для соединения с прибором"));
    TypeButtons = new QButtonGroup(this);
    // The ids 0 to 2 given here serve as connection kinds. Init checks button(ConnectType) for the
    // direct, modem and TCP kinds, and TypeSelectGroupClick stores checkedId() as ConnectType.
    const char* const kinds[] = {"Прямое", "Модем", "TCP/IP"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kinds[i]), TypeSelectGroup);
        button->setGeometry(10, 20 + i * 22, 130, 20);
        TypeButtons->addButton(button, i);
    }
    // idClicked comes only from a click, not from setChecked, so Init calls TypeSelectGroupClick
    // itself.
    connect(TypeButtons, &QButtonGroup::idClicked, this, [this] { TypeSelectGroupClick(); });

    GroupBox5 = new QGroupBox(area);
    GroupBox5->setGeometry(166, 4, 547, 92);
    Label9 = Label(QString(), GroupBox5, 10, 20);
    Label9->setFixedWidth(56);
    DialNumber = new QComboBox(GroupBox5);
    DialNumber->setEditable(true);
    DialNumber->setCompleter(nullptr);
    // Typed numbers are never added to the list by the box itself; the list changes only through
    // LoadHistory and AddToHistory.
    DialNumber->setInsertPolicy(QComboBox::NoInsert);
    DialNumber->setGeometry(70, 16, 160, 24);
    connect(DialNumber, &QComboBox::activated, this, [this] {
        // numberPick_ hears of typing (textEdited) and of the popup being shown (eventFilter), and
        // decides whether this activation counts as a pick that sets the operator.
        if (numberPick_.TakeActivation()) DialNumberSelect();
    });
    connect(DialNumber->lineEdit(), &QLineEdit::textEdited, this, [this] { numberPick_.Typed(); });
    // Filtered so that eventFilter sees the popup's Show event.
    DialNumber->view()->window()->installEventFilter(this);
    DialButton = new QPushButton(QStringLiteral("Соединить"), GroupBox5);
    DialButton->setGeometry(290, 14, 110, 28);
    DialButton->setToolTip(QStringLiteral("Установить соединение с удаленным модемом (без выгрузки архивов)"));
    connect(DialButton, &QPushButton::clicked, this, &TRead::DialButtonClick);
    sSpeedButton1 = new QToolButton(GroupBox5);
    sSpeedButton1->setGeometry(410, 10, 36, 36);
    sSpeedButton1->setIconSize(QSize(32, 32));
    sSpeedButton1->setAutoRaise(true);
    OperatorLabel = Label(QStringLiteral("Оператор:"), GroupBox5, 10, 58);
    OperatorListComboBox = new QComboBox(GroupBox5);
    OperatorListComboBox->setGeometry(90, 54, 190, 24);
    OperatorListComboBox->setToolTip(
        QStringLiteral("Если здесь оператор задан и есть модем для этого оператора, то для связи будут "
                       "использован только он. Иначе любой."));
    ConnectStatusLabel = new QLabel(QStringLiteral("Состояние связи"), GroupBox5);
    ConnectStatusLabel->setGeometry(290, 56, 250, 20);

    CommentLabel = Label(QStringLiteral("Коментарий:"), area, 8, 104);
    Comment = ReadOnlyEdit(area, QRect(100, 100, 613, 22));
    CommentLabel->hide();
    Comment->hide();

    sGroupBox3 = new QGroupBox(area);
    sGroupBox3->setGeometry(8, kGatewayGroupTop, 705, kMemoHeight + 50);
    sLabel4 = Label(QStringLiteral("Номер шлюза:"), sGroupBox3, 10, 18);
    GateNumberEdit = new QLineEdit(QStringLiteral("0"), sGroupBox3);
    GateNumberEdit->setGeometry(160, 14, 60, 22);
    // Filtered so that eventFilter sees the focus leave, which checks the gateway number.
    GateNumberEdit->installEventFilter(this);
    Label12 = new QLabel(QStringLiteral("Используется\nшлюз RS485"), sGroupBox3);
    Label12->setGeometry(230, 8, 160, 34);
    MessagesMemo = new QPlainTextEdit(sGroupBox3);
    MessagesMemo->setReadOnly(true);
    MessagesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MessagesMemo->setGeometry(8, 44, 689, kMemoHeight);

    BuildResultFields(area);

    const int bottom = kClientHeight - 40;
    HourDataCheckBox = new QCheckBox(QStringLiteral("Cкачивать часовой архив"), area);
    HourDataCheckBox->setGeometry(8, bottom + 6, 190, 22);
    HourDataCheckBox->setToolTip(
        QStringLiteral("Поставьте галочку, чтобы, помимо суточного архива, считывался часовой архив"));
    ReadAllButton = new QPushButton(QStringLiteral("Считать всё"), area);
    ReadAllButton->setGeometry(205, bottom, 120, 32);
    ReadAllButton->setToolTip(QStringLiteral("Считать все архивные данные из прибора"));
    ReadButton = new QPushButton(QStringLiteral("Считать новое"), area);
    ReadButton->setGeometry(331, bottom, 120, 32);
    ReadButton->setToolTip(QStringLiteral(
        "Считать из прибора только те архивные данные, что появились после предыдущего считывания"));
    ClearButton = new QPushButton(QStringLiteral("Текущие данные"), area);
    ClearButton->setGeometry(457, bottom, 130, 32);
    ClearButton->setToolTip(QStringLiteral("Показать циклически текущие и накопленные данные прибора"));
    Exit = new QPushButton(QStringLiteral("Отмена"), area);
    Exit->setGeometry(593, bottom, 120, 32);
    Exit->setToolTip(QStringLiteral("Прервать считывание или, если считывание не производится, закрыть окно"));
    connect(ReadAllButton, &QPushButton::clicked, this, &TRead::ReadAllButtonClick);
    connect(ReadButton, &QPushButton::clicked, this, &TRead::ReadButtonClick);
    connect(ClearButton, &QPushButton::clicked, this, &TRead::ClearButtonClick);
    connect(Exit, &QPushButton::clicked, this, &TRead::CancelWork);

    CheckModemTimer = new QTimer(this);
    CheckModemTimer->setInterval(500);
    // The state is checked every 500 ms. The picture timer's 100 ms is only its first interval,
    // because each tick sets the next one.
    connect(CheckModemTimer, &QTimer::timeout, this, &TRead::CheckModemTimerTimer);
    MoveConnectPictureTimer = new QTimer(this);
    MoveConnectPictureTimer->setInterval(100);
    connect(MoveConnectPictureTimer, &QTimer::timeout, this, &TRead::MoveConnectPictureTimerTimer);
}

void TRead::BuildResultFields(QWidget* area) {
    // With the constants above this is 332; the date groups sit 6 above it, and the lower pair 66
    // below it.
    const int top = kGatewayGroupTop + kMemoHeight + 56;
    Label(QStringLiteral("Номер прибора:"), area, 8, top + 4);
    DeviceName = ReadOnlyEdit(area, QRect(130, top, 120, 22));
    Label(QStringLiteral("Файл часов:"), area, 8, top + 32);
    HourFile = ReadOnlyEdit(area, QRect(130, top + 28, 220, 22));
    Label(QStringLiteral("Файл суток:"), area, 8, top + 60);
    DayFile = ReadOnlyEdit(area, QRect(130, top + 56, 220, 22));
    Label(QStringLiteral("Файл месяцев:"), area, 8, top + 88);
    MonthFile = ReadOnlyEdit(area, QRect(130, top + 84, 220, 22));

    const auto dateGroup = [area](const QString& title, int x, int y, int height) {
        auto* group = new QGroupBox(title, area);
        group->setGeometry(x, y, 176, height);
        return group;
    };
    // Writes the two new edits through the references into the member pointers passed in.
    const auto datePair = [](QGroupBox* group, QLineEdit*& begin, QLineEdit*& end) {
        begin = ReadOnlyEdit(group, QRect(8, 20, 160, 20));
        end = ReadOnlyEdit(group, QRect(8, 44, 160, 20));
    };
    datePair(dateGroup(QStringLiteral("Архив часов"), 360, top - 6, 70), HourBeginDate, HourEndDate);
    datePair(dateGroup(QStringLiteral("Архив суток"), 538, top - 6, 70), DayBeginDate, DayEndDate);
    datePair(dateGroup(QStringLiteral("Архив месяцев"), 360, top + 66, 70), MonthBeginDate, MonthEndDate);
    QGroupBox* journal = dateGroup(QStringLiteral("Журнал"), 538, top + 66, 48);
    JurnalDateTimeEdit = ReadOnlyEdit(journal, QRect(8, 20, 160, 20));
}

// Resets the window's state for a kind. kKindLastUsed is replaced by the kind last saved in the
// history before anything is shown.
void TRead::Init(int connectType) {
    CloseRequested = false;
    HourDataCheckBox->setChecked(ReadHourArchFlag.load());
    Channel = nullptr;
    Reader = nullptr;
    DialActive = false;
    GateNumber = 0;
    ConnectType = connectType;
    // No kind is chosen yet, so choosing one below is always a change.
    TypeButtons->setExclusive(false);
    for (QAbstractButton* button : TypeButtons->buttons()) button->setChecked(false);
    TypeButtons->setExclusive(true);
    // After this call ConnectType holds a real kind. When that kind has a radio button,
    // TypeSelectGroupClick loads the history again for it.
    if (ConnectType == kKindLastUsed) LoadHistory();

    StringList operators;
    // Without an options file only the "any operator" entry exists, at index 0; listed operators
    // start at index 1.
    if (Options) GetOperatorList(*Options, operators);
    OperatorListComboBox->clear();
    OperatorListComboBox->addItem(QString::fromUtf8(list_texts::kAnyOperator));
    for (const std::string& name : operators) OperatorListComboBox->addItem(Text(name));

    if (ConnectType == kKindDirect || ConnectType == kKindModem || ConnectType == kKindTcp) {
        // setChecked does not emit idClicked, so the change of kind is applied by calling the
        // handler directly.
        TypeButtons->button(ConnectType)->setChecked(true);
        TypeSelectGroupClick();
    } else {
        // Kinds without a radio button, such as the archiver, get their title and layout here, and
        // shownKind_ is left unchanged.
        setWindowTitle(Text(KindCaption(ConnectType)));
        ClearButton->setToolTip(QStringLiteral("Удалить все содержимое архиватора"));
        SetupControlsForMode();
    }
}

void TRead::TypeSelectGroupClick() {
    const int chosen = TypeButtons->checkedId();
    // Only a change of kind starts the window over; the kind already chosen keeps what it shows.
    if (chosen < 0 || chosen == shownKind_) return;
    shownKind_ = chosen;
    ConnectType = chosen;
    setWindowTitle(Text(KindCaption(ConnectType)));
    DialNumber->clear();
    LoadHistory();
    // For a modem, the operator remembered for the number now shown is selected.
    if (ConnectType == kKindModem) DialNumberSelect();
    ConnectStatusLabel->clear();
    ClearResultFields();
    MessagesMemo->clear();
    SetupControlsForMode();
}

// Applies the layout that LayoutFor gives the kind. An empty caption or a zero width keeps what
// the control had before.
void TRead::SetupControlsForMode() {
    const ReadWindowLayout layout = LayoutFor(ConnectType);
    if (!layout.numberCaption.empty()) Label9->setText(Text(layout.numberCaption));
    if (layout.numberWidth > 0) DialNumber->setFixedWidth(layout.numberWidth);
    if (!layout.archiver) {
        DialButton->setVisible(layout.dialControls);
        OperatorLabel->setVisible(layout.dialControls);
        OperatorListComboBox->setVisible(layout.dialControls);
        GroupBox5->show();
    }
    sSpeedButton1->setVisible(layout.pictureFrame.has_value());
    if (layout.pictureFrame) {
        PictureFrame = *layout.pictureFrame;
        ShowPicture();
    }
    ReadButton->setEnabled(layout.readEnabled);
    ReadAllButton->setEnabled(layout.readAllEnabled);
    ClearButton->setEnabled(layout.clearEnabled);
    if (layout.archiver) {
        // A non-zero shift means the group was already moved, so repeated calls do not move it
        // again. Example: a group at y 126 gives a shift of 123; the group goes to y 3 and grows
        // from 200 to 323, and the memo grows from 150 to 273.
        if (archiverGroupShift_ == 0) {
            archiverGroupShift_ = sGroupBox3->y() - 3;
            sGroupBox3->setGeometry(sGroupBox3->x(), 3, sGroupBox3->width(),
                                    sGroupBox3->height() + archiverGroupShift_);
            MessagesMemo->resize(MessagesMemo->width(), MessagesMemo->height() + archiverGroupShift_);
        }
        ClearButton->setText(QStringLiteral("&2. Очистить архив"));
        ClearButton->show();
        sLabel4->setText(QStringLiteral("Количество приборов:"));
        sLabel4->adjustSize();
        ConnectStatusLabel->hide();
        Comment->hide();
        CommentLabel->hide();
        GroupBox5->hide();
        TypeSelectGroup->hide();
        // In this layout the field shows the count of devices read, and read-only makes
        // AcceptGateNumber accept it unchecked.
        GateNumberEdit->setReadOnly(true);
    }
    Label12->setVisible(GateNumber >= 1);
}

QLineEdit* TRead::ResultEdit(ResultField field) const {
    // The order must match the values of ResultField, with Journal last, since ClearResultFields
    // walks the fields from 0 up to Journal.
    QLineEdit* const edits[] = {DeviceName,   HourFile,       DayFile,        MonthFile,
                                HourBeginDate, HourEndDate,   DayBeginDate,   DayEndDate,
                                MonthBeginDate, MonthEndDate, JurnalDateTimeEdit};
    return edits[static_cast<size_t>(field)];
}

void TRead::ClearResultFields() {
    for (int field = 0; field <= static_cast<int>(ResultField::Journal); ++field)
        ResultEdit(static_cast<ResultField>(field))->clear();
    // Runs the events so that the cleared fields are drawn before the slow step that follows.
    ProcessMessages();
}

void TRead::SetCommandLineNumber(const std::string& dialNumber) {
    DialNumber->setCurrentText(Text(dialNumber));
    // A number from the command line belongs to no listed device, so no device comment is kept.
    Comment->clear();
}

bool TRead::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GateNumberEdit && event->type() == QEvent::FocusOut) GateNumberEditExit();
    if (watched == DialNumber->view()->window() && event->type() == QEvent::Show) numberPick_.ListShown();
    // Nothing is consumed here; every event goes on to the base filter.
    return MyBaseForm::eventFilter(watched, event);
}

void TRead::GateNumberEditExit() { AcceptGateNumber(); }

// Returns false only when the text is refused; a read-only field (the archiver layout) is always
// accepted. Callers stop their action on false.
bool TRead::AcceptGateNumber() {
    if (GateNumberEdit->isReadOnly()) return true;
    const GateNumberCheck check = CheckGateNumberText(GateNumberEdit->text().toStdString());
    switch (check.outcome) {
        // An unchanged text keeps GateNumber as it already is.
        case GateNumberCheck::Outcome::Unchanged: return true;
        case GateNumberCheck::Outcome::Refused: {
            // The box lets events through: a close that waited for a job or the current values
            // would otherwise be carried out inside it and free the window under this handler.
            {
                nested_events::BusyGuard busy(busy_);
                platform::ShowMessage(GateNumberRefusedText(GateNumberEdit->text().toStdString(), listedGateField_),
                                      kInputErrorCaption, platform::MessageIcon::Error);
                GateNumberEdit->setFocus();
            }
            CloseIfRequested();
            return false;
        }
        case GateNumberCheck::Outcome::Accepted:
            GateNumber = check.value;
            // The text is replaced by the normalised form the check returns, and GateNumber takes
            // its value.
            GateNumberEdit->setText(Text(check.text));
            Label12->setVisible(GateNumber >= 1);
            return true;
    }
    return true;
}

void TRead::AddMessage(const QString& text) { MessagesMemo->appendPlainText(text); }

// ---- reading ----

void TRead::ReadButtonClick() { StartReading(false); }

void TRead::ReadAllButtonClick() { StartReading(true); }

void TRead::StartReading(bool readAll) {
    // Reader means a job is running; busy_ means a handler is still below on the stack. A press in
    // either state is ignored.
    if (Reader || busy_) return;
    // Each press reads the field again: a refused number must not be read as the last good one.
    if (!AcceptGateNumber()) return;
    // busy_ stays set for the whole switch. A close that gets through one of the event runs below
    // is only recorded, and the CloseIfRequested call at the end carries it out.
    nested_events::BusyGuard busy(busy_);
    // A line kept from an earlier step, such as the connected modem call, was stopped by cancel or
    // close and is resumed for this job.
    if (Channel) Channel->Resume();
    ClearResultFields();
    MessagesMemo->clear();
    TypeSelectGroup->setEnabled(false);
    // The enabled states saved here are put back by RestoreButtons after a failure or at the end
    // of the job.
    SavedReadEnabled = ReadButton->isEnabled();
    SavedReadAllEnabled = ReadAllButton->isEnabled();
    SavedClearEnabled = ClearButton->isEnabled();
    ReadButton->setEnabled(false);
    ReadAllButton->setEnabled(false);
    ClearButton->setEnabled(false);
    ProcessMessages();

    const std::string number = DialNumber->currentText().toStdString();
    switch (ConnectType) {
        case kKindArchiver: {
            GateNumberEdit->setText(QStringLiteral("0"));
            bool present = false;
            if (!TakeArchiverLine(present)) break;
            if (!present) {
                platform::ShowMessage(kArchiverNotFoundText, kLinkErrorCaption, platform::MessageIcon::Information);
                AddMessage(QString::fromUtf8(kArchiverNotFoundText));
                // No archiver answered, so the port taken for the check is given back at once.
                GlobalPortManager->ReleasePort(Channel);
                Channel = nullptr;
                RestoreButtons();
                break;
            }
            ProcessMessages();
            LaunchJob(true);
            break;
        }
        case kKindDirect:
            // A direct port is saved to the history as the only entry, with operator index 0.
            ConnectionHistory(HistoryPath()).Save(kKindDirect, {{number, 0}}, OperatorItems());
            // Without a port manager there is no channel, and the same failure message is shown.
            Channel = GlobalPortManager ? GlobalPortManager->GetSerialPort(number, RS232_Speed, RTS_CTS_Active) : nullptr;
            if (!Channel) {
                AddMessage(QString::fromUtf8(kPortOpenFailedText));
                break;
            }
            LaunchJob(readAll);
            break;
        case kKindTcp:
            // An empty address starts nothing.
            if (number.empty()) break;
            AddToHistory(0);
            SaveHistory();
            // The picture moves while the socket connects; it stops on failure or in EndOfJob.
            MoveConnectPictureTimer->start();
            Channel = GlobalPortManager ? GlobalPortManager->GetSocket(number) : nullptr;
            if (!Channel) {
                MoveConnectPictureTimer->stop();
                AddMessage(QStringLiteral("Канал TCP/IP установить не удалось!"));
                break;
            }
            LaunchJob(readAll);
            break;
        case kKindModem:
            // Reading starts only on a connected modem line; without one nothing may start.
            if (!Channel) {
                RestoreButtons();
                break;
            }
            LaunchJob(readAll);
            break;
        default: break;
    }
    CloseIfRequested();
}

void TRead::CloseIfRequested() {
    // From the event loop, once the handler that let the close through has returned.
    if (CloseRequested)
        QTimer::singleShot(0, this, [this] {
            // The state is checked again when the timer fires, because a job or handler may have
            // started meanwhile. A handler that is still busy calls this method again when it
            // ends.
            if (!Reader && !busy_) CloseForm();
        });
}

// Fills choice with the port to use and whether it is USB, and takes that port at the configured
// speed without RTS/CTS. Returns false when no channel could be got.
bool TRead::TakeArchiverPort(ArchiverPortChoice& choice) {
    choice = ChooseArchiverPort();
    AddMessage(QString::fromUtf8(kArchiverCheckText));
    Channel = GlobalPortManager ? GlobalPortManager->GetSerialPort(choice.portName, RS232_Speed, false) : nullptr;
    if (!Channel) {
        AddMessage(QString::fromUtf8(kPortOpenFailedText));
        return false;
    }
    ProcessMessages();
    return true;
}

// The check holds the window thread for seconds. What the person did meanwhile (the program's
// close, "Отмена") must reach its windows now: a message box opened next would throw it away.
void TRead::TakeInputOfTheCheck() { ProcessMessages(); }

// Returns false only when the port could not be taken; present then says whether the archiver
// answered on it.
bool TRead::TakeArchiverLine(bool& present) {
    ArchiverPortChoice choice;
    if (!TakeArchiverPort(choice)) return false;
    // Kept so that LaunchJob can pass the archiver's port into the job request.
    archiverPort_ = choice.portName;
    // On the configured port the archiver must announce itself first; the window opens the
    // line for that, and the job finds it open.
    if (!choice.onUsb) Channel->Open(choice.portName);
    present = ArchiverPresent(Channel, choice);
    TakeInputOfTheCheck();
    return true;
}

void TRead::LaunchJob(bool readAll) {
    ProcessMessages();
    // outcome_ starts counting afresh, and a new archiver read counts as not downloaded until this
    // job succeeds.
    outcome_.JobStarted();
    if (ConnectType == kKindArchiver) archiverDownloaded_ = false;
    const ReadJobRequest request =
        ReadJobRequestFor(ConnectType, readAll, HourDataCheckBox->isChecked(), GateNumber,
                          DialNumber->currentText().toStdString(), archiverPort_);
    // The callback may run after the window has been freed; the QPointer turns it into nothing
    // then.
    QPointer<TRead> self(this);
    Reader = LorvenixiveDataClass::Launch(
        0, request.ownLine, request.connect, Channel, request.gate,
        [self](int ownerTag, int code) {
            if (self) self->ReaderProgress(ownerTag, code);
        },
        request.readAll, request.hourArchive, ConnectType);
    // Launch returns null when the job's thread could not be started.
    if (!Reader) EndJobThatNeverRan(request.ownLine);
}

void TRead::EndJobThatNeverRan(bool ownLine) {
    // Without its thread the job never opened its line nor gave it back: that is done here, or
    // the port or address would stay taken until the program ends.
    if (ownLine && Channel && GlobalPortManager) GlobalPortManager->ReleasePort(Channel);
    if (ownLine) Channel = nullptr;
    // Status codes are reported as the job itself would report them, so outcome_, the memo and
    // EndOfJob follow the same path as for a job that ran.
    for (const int code : kCodesOfAJobThatNeverRan) {
        outcome_.Code(code);
        AddProgressLine(code);
    }
    EndOfJob();
}

void TRead::RestoreButtons() {
    ReadButton->setEnabled(SavedReadEnabled);
    ReadAllButton->setEnabled(SavedReadAllEnabled);
    ClearButton->setEnabled(SavedClearEnabled);
}

void TRead::AddProgressLine(int code) {
    const bool archiver = ConnectType == kKindArchiver;
    // The number in front of a line depends on the kind, the devices read so far and the gateway;
    // with no job running 0 devices are counted.
    const int prefix = MessagePrefixNumber(archiver, Reader ? Reader->DevicesRead : 0, GateNumber);
    if (const auto line = ProgressMessageLine(code, prefix)) AddMessage(Text(*line));
}

void TRead::ReaderProgress(int, int code) {
    // Codes that arrive after EndOfJob cleared Reader are dropped.
    if (!Reader) return;
    // Held because ProcessMessages below may let a close through while the window is still in use.
    nested_events::BusyGuard busy(busy_);
    outcome_.Code(code);
    // A new device number starts a new set of fields, so values from the device read before it are
    // cleared.
    if (code == kStatusNumberReceived) ClearResultFields();
    for (const ResultFieldSource& source : FieldsFilledBy(code))
        ResultEdit(source.field)->setText(Text(Reader->*source.text));
    // The archiver layout counts the meters read so far where the gateway stands otherwise.
    if (code == kStatusNumberReceived && ConnectType == kKindArchiver)
        GateNumberEdit->setText(QString::number(Reader->DevicesRead));
    // The job gives its own line back right after this code.
    if (code == kStatusClosingChannel) Channel = nullptr;
    if (CodeFillsFieldsOnly(code)) {
        // A code that only fills fields is repainted at once and adds no line to the memo.
        repaint();
        return;
    }
    AddProgressLine(code);
    if (code == kStatusJobEnded) EndOfJob();
    ProcessMessages();
    // busy_ is still set here; the deferred check runs once this handler has returned and the
    // guard has cleared it.
    if (code == kStatusJobEnded) CloseIfRequested();
}

void TRead::EndOfJob() {
    // Reader is cleared first, so the checks in CloseIfRequested and the buttons' handlers see no
    // job any more.
    Reader = nullptr;
    // The window's result is kResultOk only when outcome_ counted the job as a success, otherwise
    // 0.
    SetResult(outcome_.Succeeded() ? kResultOk : 0);
    if (ConnectType == kKindArchiver) archiverDownloaded_ = outcome_.Succeeded();
    // Every kind but the modem drops its channel and returns to the state in which it can start
    // again.
    if (ConnectType != kKindModem) {
        MoveConnectPictureTimer->stop();
        TypeSelectGroup->setEnabled(true);
        RestoreButtons();
        Channel = nullptr;
        return;
    }
    // "Прервать" during the job: the line hangs up now that the job no longer uses it.
    if (hangUpAfterJob_ && Channel) {
        hangUpAfterJob_ = false;
        Channel->Close();
    }
    // A modem call that is still connected stays up for further reads, and only the buttons come
    // back.
    if (Channel && Channel->state.load() == kPortConnected) {
        RestoreButtons();
        return;
    }
    if (Channel && GlobalPortManager) GlobalPortManager->ReleasePort(Channel);
    Channel = nullptr;
    // From here on the call has ended: the line goes back and the dial controls return to their
    // idle state.
    ConnectStatusLabel->setText(QString::fromUtf8(kConnectionLostText));
    ResetDialState();
}

// ---- modem ----

void TRead::DialButtonClick() {
    // Only the modem kind dials, and a press while another handler is running is ignored.
    if (ConnectType != kKindModem || busy_) return;
    {
        nested_events::BusyGuard busy(busy_);
        DialOrHangUp();
    }
    CloseIfRequested();
}

// Hangs up when a call is active, otherwise dials the number shown. DialActive chooses between the
// two.
void TRead::DialOrHangUp() {
    if (DialActive) {
        if (!Channel) return;
        if (Reader) {
            // The job still uses the line: stop it, and hang up once it has ended.
            Reader->Terminate();
            Channel->Stop();
            hangUpAfterJob_ = true;
            return;
        }
        Channel->Close();
        // The line is not given back here; CheckModemTimerTimer does that once the state it reads
        // ends the connection.
        Channel->Stop();
        return;
    }
    const std::string number = DialNumber->currentText().toStdString();
    if (number.empty()) return;
    MessagesMemo->clear();
    ConnectStatusLabel->setText(QString::fromUtf8(kDialingText));
    ProcessMessages();
    // The operator's text is passed as shown, including the "any operator" entry.
    Channel = GlobalPortManager ? GlobalPortManager->GetModem(number, OperatorListComboBox->currentText().toStdString())
                                : nullptr;
    if (!Channel) {
        ConnectStatusLabel->setText(QString::fromUtf8(kNoModemText));
        for (const char* line : kNoModemHelp) AddMessage(QString::fromUtf8(line));
        return;
    }
    // The number goes into the history only once a modem was found for it.
    AddToHistory(RememberedOperatorIndex(OperatorListComboBox->currentIndex(), OperatorItems()));
    SaveHistory();
    // When the dial has started, the timers follow it. When it is refused, the modem goes back at
    // once.
    if (Channel->Open(number)) {
        DialButton->setText(QStringLiteral("Прервать"));
        CheckModemTimer->start();
        MoveConnectPictureTimer->start();
        DialActive = true;
        TypeSelectGroup->setEnabled(false);
        return;
    }
    ConnectStatusLabel->setText(QString::fromUtf8(kDialRefusedText));
    AddMessage(QString::fromUtf8(kDialRefusedText));
    GlobalPortManager->ReleasePort(Channel);
    Channel = nullptr;
}

void TRead::CheckModemTimerTimer() {
    // Marks the handler for nested_events, since ProcessMessages runs at its end.
    nested_events::HandlerScope handler;
    // The timer is stopped while the state is handled and started again only when watching goes
    // on.
    CheckModemTimer->stop();
    if (!Channel) return;
    const int state = Channel->state.load();
    // A state already handled, as remembered in LastModemState, only keeps the timer running.
    if (!ModemStateNeedsHandling(state, LastModemState)) {
        CheckModemTimer->start();
        return;
    }
    LastModemState = state;
    const ModemStateView view = ModemStateFor(state);
    if (view.label) ConnectStatusLabel->setText(Text(*view.label));
    if (view.connected) {
        // A job already running, or a current-values window polling the line, keeps them off.
        if (!Reader && !CurDataForm) SetReadButtons(true);
        PictureFrame = kConnectedFrame;
        ShowPicture();
    }
    if (view.exitCode) ProgramExitCode = *view.exitCode;
    if (!view.endsConnection) {
        CheckModemTimer->start();
        return;
    }
    // An idle one closes at once; one that polls closes once its thread has let the line go.
    if (CurDataForm) CurDataForm->CancelWork();
    switch (CallEndStepFor(CurDataForm != nullptr, Reader != nullptr)) {
        // The current-values window still holds the line; the timer keeps checking until
        // ChildClosed has cleared CurDataForm.
        case CallEndStep::WaitForCurrentValues: CheckModemTimer->start(); return;
        case CallEndStep::StopJob:
            // The line is given back when the job has reported its end.
            Reader->Terminate();
            break;
        case CallEndStep::GiveLineBack:
            GlobalPortManager->ReleasePort(Channel);
            Channel = nullptr;
            ResetDialState();
            CloseIfRequested();
            break;
    }
    ProcessMessages();
}

void TRead::ResetDialState() {
    // Returns the window to an undialled modem: the timers stop, the kind may be changed again,
    // and all three buttons stay off until the next connection.
    CheckModemTimer->stop();
    MoveConnectPictureTimer->stop();
    TypeSelectGroup->setEnabled(true);
    DialButton->setText(QStringLiteral("Соединить"));
    DialActive = false;
    ReadButton->setEnabled(false);
    ReadAllButton->setEnabled(false);
    ClearButton->setEnabled(false);
    repaint();
    ProcessMessages();
}

void TRead::MoveConnectPictureTimerTimer() {
    MoveConnectPictureTimer->stop();
    const bool connected = Channel && Channel->state.load() == kPortConnected;
    // NextPictureFrame receives the current interval and returns both the next frame and the next
    // interval, which the timer then takes.
    const PictureStep step = NextPictureFrame(ConnectType, PictureFrame, connected, MoveConnectPictureTimer->interval());
    PictureFrame = step.frame;
    MoveConnectPictureTimer->setInterval(step.intervalMs);
    ShowPicture();
    MoveConnectPictureTimer->start();
}

void TRead::ShowPicture() { sSpeedButton1->setIcon(ConnectionPicture(PictureFrame)); }

// ---- history ----

std::string TRead::HistoryPath() const {
    // Without a main window, the history file is looked for in the current directory.
    const QString folder = frmMain ? frmMain->ProgramFolder() : QDir::currentPath() + "/";
    return (folder + QStringLiteral("History.INI")).toStdString();
}

std::vector<std::string> TRead::OperatorItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < OperatorListComboBox->count(); ++i) items.push_back(OperatorListComboBox->itemText(i).toStdString());
    return items;
}

void TRead::LoadHistory() {
    const ConnectionHistory history(HistoryPath());
    // Turns the "last used" kind into the kind saved last in the history.
    if (ConnectType == kKindLastUsed) ConnectType = history.LastKind();
    StringList ports;
    // For a direct line the offered choices also include the serial ports present.
    if (ConnectType == kKindDirect) GetSerialPorts(&ports);
    const DialChoices choices = DialChoicesFor(ConnectType, history.Entries(ConnectType, OperatorItems()), ports);
    DialNumber->clear();
    AddItems(DialNumber, choices.offered);
    DialNumber->setCurrentText(Text(choices.shown));
}

void TRead::AddToHistory(int operatorIndex) {
    // The shown number is merged with the listed ones by the free function AddToHistory; the box
    // is then rebuilt from the result and shows its first entry.
    HistoryItems items = ItemsOf(DialNumber);
    ::AddToHistory(items, DialNumber->currentText().toStdString(), operatorIndex);
    DialNumber->clear();
    AddItems(DialNumber, items);
    DialNumber->setCurrentIndex(0);
}

void TRead::SaveHistory() {
    // Saves the box's whole list for the current kind, each entry with its operator index.
    ConnectionHistory(HistoryPath()).Save(ConnectType, ItemsOf(DialNumber), OperatorItems());
}

void TRead::DialNumberSelect() {
    if (ConnectType != kKindModem) return;
    // For a modem, the operator is set from the picked entry or from the typed text.
    OperatorListComboBox->setCurrentIndex(
        OperatorIndexOfPick(ItemsOf(DialNumber), DialNumber->currentIndex(), DialNumber->currentText().toStdString()));
}

// ---- the third button ----

void TRead::ClearButtonClick() {
    // Ignored while a job runs or another handler is below on the stack.
    if (busy_ || Reader) return;
    {
        nested_events::BusyGuard busy(busy_);
        if (ConnectType == kKindArchiver)
            ClearArchiver();
        else
            OpenCurrentValues();
    }
    CloseIfRequested();
}

void TRead::OpenCurrentValues() {
    const std::string number = DialNumber->currentText().toStdString();
    // One current-values window per reading window: a second one would poll the same line.
    if (number.empty() || CurDataForm) return;
    // The current values are read through the gateway the field names, so it is checked as a
    // reading checks it.
    if (!AcceptGateNumber()) return;
    if (ConnectType == kKindModem || ConnectType == kKindTcp) {
        AddToHistory(ConnectType == kKindModem
                         ? RememberedOperatorIndex(OperatorListComboBox->currentIndex(), OperatorItems())
                         : 0);
        SaveHistory();
    }
    // A modem passes its connected call to the current-values window; the other kinds pass no
    // line.
    CurDataForm = new TCurData(this, ConnectType == kKindModem ? Channel : nullptr);
    // A window that failed to set itself up is closed at once and not kept.
    if (!CurDataForm->IsInitialized()) {
        CurDataForm->CloseForm();
        CurDataForm = nullptr;
        return;
    }
    const std::string operatorName =
        OperatorListComboBox->currentIndex() >= 0 ? OperatorListComboBox->currentText().toStdString() : "";
    CurDataForm->AddDevice(CurrentValuesEntry(ConnectType, number, Comment->text().toStdString(),
                                              GateNumberEdit->text().toStdString(), operatorName));
    CurDataForm->Start();
    CurDataForm->ShowForm();
    // While it polls the modem line, nothing else may start on that line.
    if (ConnectType == kKindModem) SetReadButtons(false);
}

void TRead::SetReadButtons(bool enabled) {
    ReadButton->setEnabled(enabled);
    ReadAllButton->setEnabled(enabled);
    ClearButton->setEnabled(enabled);
}

void TRead::ClearArchiver() {
    // All three buttons stay off while the questions are asked and the archiver is cleared.
    ReadButton->setEnabled(false);
    ReadAllButton->setEnabled(false);
    ClearButton->setEnabled(false);
    bool confirmed = true;
    // Each question must be answered "Да"; the first other answer stops the clearing. Every box
    // defaults to "Нет".
    for (const ClearQuestion& question : ArchiverClearQuestions(archiverDownloaded_)) {
        if (platform::ShowMessage(question.text, question.caption, platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo,
                                  platform::MessageResult::No) != platform::MessageResult::Yes) {
            confirmed = false;
            break;
        }
    }
    if (confirmed) {
        MessagesMemo->clear();
        ProcessMessages();
        ArchiverPortChoice choice;
        if (TakeArchiverPort(choice)) {
            const ArchiverClearing cleared = ClearArchiverOn(Channel, choice);
            TakeInputOfTheCheck();
            switch (cleared) {
                case ArchiverClearing::NotFound:
                    platform::ShowMessage("Архиватор не найден.", kLinkErrorCaption, platform::MessageIcon::Information);
                    AddMessage(QString::fromUtf8(kArchiverNotFoundText));
                    break;
                case ArchiverClearing::Cleared:
                    AddMessage(QStringLiteral("Архиватор очищен."));
                    archiverDownloaded_ = false;
                    break;
                case ArchiverClearing::LineFailed:
                case ArchiverClearing::Refused: break;
            }
            // The port taken for the clearing goes back whatever the clearing's result.
            GlobalPortManager->ReleasePort(Channel);
            Channel = nullptr;
        }
    }
    ReadAllButton->setEnabled(true);
    ClearButton->setEnabled(true);
}

// ---- closing ----

void TRead::ChildClosed(MyBaseForm* child, int) {
    // Only the closing of the current-values window matters here.
    if (child != CurDataForm) return;
    CurDataForm = nullptr;
    // The modem's read buttons come back only for a call still connected with no job running.
    if (ConnectType == kKindModem && !Reader && Channel && Channel->state.load() == kPortConnected)
        SetReadButtons(true);
    // A close that waited for it goes on.
    CloseIfRequested();
}

// With a connected line and a job running, the job is stopped and the window stays open. Otherwise
// the window closes.
void TRead::CancelWork() {
    if (Channel && Channel->state.load() == kPortConnected) {
        Channel->Stop();
        if (Reader) {
            Reader->Terminate();
            return;
        }
    }
    CloseForm();
}

void TRead::closeEvent(QCloseEvent* event) {
    // A refused close keeps the window open; the close is carried out later by CloseIfRequested.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    MyBaseForm::closeEvent(event);
}

// Returns true only when nothing uses the window any more. While a job runs or a handler is busy,
// the job is stopped and the close is recorded for later.
bool TRead::FormClose() {
    if (Channel) Channel->Stop();
    if (Reader || busy_) {
        if (Reader) Reader->Terminate();
        CloseRequested = true;
        return false;
    }
    if (CurDataForm) {
        // It may poll the modem line, which goes back below; it closes once its last poll has
        // ended and reports that, and the close goes on from there.
        CurDataForm->CancelWork();
        // CancelWork may already have closed it, and ChildClosed then cleared the pointer.
        if (CurDataForm) {
            CloseRequested = true;
            return false;
        }
    }
    CheckModemTimer->stop();
    MoveConnectPictureTimer->stop();
    // At close the window owns the line only for a modem; the lines of the other kinds are dropped
    // in EndOfJob.
    if (ConnectType == kKindModem && Channel && GlobalPortManager) {
        GlobalPortManager->ReleasePort(Channel);
        Channel = nullptr;
    }
    return true;
}
