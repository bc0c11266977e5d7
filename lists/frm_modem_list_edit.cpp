/*
 * Builds and runs the modem entry dialog. The constructor lays out the controls and binds the
 * Enter keys. It picks the connection kind from the entry's first field, or serial for a new
 * entry, and checks only the first operator row. On the first show, an existing entry's values are
 * filled in through FillModemEdit and a new entry gets fixed defaults. The kind radio group drives
 * TypeSelectGroupClick, which relabels, hides and presets controls from the look
 * ModemEditKindSwitch returns. Ok gathers every control into a ModemEditForm for CheckModemEntry,
 * which either names a control to refocus or yields the fields that replace the entry.
 */
#include "lists/frm_modem_list_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "lists/button_column.h"
#include "lists/entry_dialog_parts.h"
#include "storage/list_loaders.h"
#include "storage/modem_list_entry.h"
#include "storage/serial_ports.h"

namespace {

// Longest comment in characters; QLineEdit refuses typing beyond it.
constexpr int kCommentLength = 100;
// Button ids inside DialTypeButtons: RadioGroup numbers buttons from 0 in the order listed, so
// pulse is 0 and tone is 1.
constexpr int kPulseItem = 0;
constexpr int kToneItem = 1;
// Written into SpeedEdit whenever the speed controls are hidden, and for every new entry on first
// show.
constexpr const char* kTcpModemSpeed = "19200";

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Makes a captioned group with one radio button per item, registered in buttons with ids 0, 1, …
// in item order; vertical picks a column layout, otherwise a row. The group box owns the layout
// and buttons, while the button group only maps ids.
QGroupBox* RadioGroup(const QString& caption, QButtonGroup* buttons, std::initializer_list<const char*> items,
                      bool vertical) {
    auto* group = new QGroupBox(caption);
    // The cast gives both branches of the conditional a common type.
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(group)) : new QHBoxLayout(group);
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromUtf8(item));
        buttons->addButton(button, id++);
        layout->addWidget(button);
    }
    return group;
}

}  // namespace

// Reads the machine's serial ports and the operator list from the global Options; the
// four-argument constructor takes Choices directly and reads nothing.
TfrmModemListEdit::Choices TfrmModemListEdit::LoadChoices() {
    Choices choices;
    GetSerialPorts(&choices.serialPorts);
    GetOperatorList(*Options, choices.operators);
    return choices;
}

TfrmModemListEdit::TfrmModemListEdit(QWidget* owner, bool isNew, FieldList* entry)
    : TfrmModemListEdit(owner, isNew, entry, LoadChoices()) {}

TfrmModemListEdit::TfrmModemListEdit(QWidget* owner, bool isNew, FieldList* entry, Choices choices)
    : QDialog(owner), entry_(entry), isNew_(isNew), choices_(std::move(choices)) {
    BuildControls();
    BindKeys();
    // New entries, and entries whose first field ModemEditKindOf classes as serial, start on item
    // 0 (COM); any other kind starts on item 1 (TCP/IP). An empty entry is passed as an empty
    // string instead of indexing past its end.
    const int item = isNew_ || ModemEditKindOf(entry_->empty() ? "" : (*entry_)[0]) == kSerialModem ? 0 : 1;
    TypeSelectButtons->button(item)->setChecked(true);
    // setChecked does not emit idClicked, so the kind's labels and visibility are applied here by
    // hand.
    TypeSelectGroupClick(item);
    // Only a new entry may change kind; an existing modem keeps how it is attached.
    TypeSelectGroup->setEnabled(isNew_);
    // One mark per list row, the kAllOperators row at index 0 followed by each operator; only that
    // first row starts checked.
    std::vector<bool> marks(choices_.operators.size() + 1, false);
    marks[0] = true;
    SetOperatorMarks(marks);
    MakeEditorFrame(this);
}

void TfrmModemListEdit::BuildControls() {
    TypeSelectButtons = new QButtonGroup(this);
    TypeSelectGroup = RadioGroup(QStringLiteral("Как модем соединен с компьютером"), TypeSelectButtons,
                                 {"COM (RS232, USB, Виртуальный COM)", "TCP/IP (Ethernet, Интернет, Шлюз Ethernet в RS232)"},
                                 true);
    // Both slots hang on the same signal and run in connection order: the controls are
    // reconfigured first, then the dialog is recentred for its new size.
    connect(TypeSelectButtons, &QButtonGroup::idClicked, this, &TfrmModemListEdit::TypeSelectGroupClick);
    connect(TypeSelectButtons, &QButtonGroup::idClicked, this, [this] { KeepEditorCentred(this); });

    NumberLabel = new QLabel;
    DialNumEdit = new QLineEdit;
    LabelPort = new QLabel;
    PortNameComboBox = new QComboBox;
    // Editable so a port absent from the machine's list can be typed; NoInsert keeps the typed
    // name out of the item list.
    PortNameComboBox->setEditable(true);
    PortNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    MaskPortNum = new QLineEdit;
    SpeedLabel = new QLabel(QStringLiteral("Скорость:"));
    SpeedEdit = new QLineEdit;
    RTS_CTC_CheckBox = new QCheckBox(QStringLiteral("Аппаратная синхронизация RTS/CTS"));
    Label2 = new QLabel(QStringLiteral("Комментарий:"));
    CommentEdit = new QLineEdit;
    CommentEdit->setMaxLength(kCommentLength);
    sLabel5 = new QLabel(QStringLiteral("Строка инициализации:"));
    ModemInitStringEdit = new QLineEdit;
    DialTypeButtons = new QButtonGroup(this);
    DialTypeRadioGroup = RadioGroup(QStringLiteral("Тип набора"), DialTypeButtons, {"Импульс", "Тон"}, false);
    // Tone is the dial type until an existing entry says otherwise.
    DialTypeButtons->button(kToneItem)->setChecked(true);
    Hours = new AvailabilityHours;
    const EditorButtons buttons = MakeEditorButtons();
    OkButton = buttons.ok;
    CancelButton = buttons.cancel;
    connect(OkButton, &QPushButton::clicked, this, &TfrmModemListEdit::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TfrmModemListEdit::CancelButtonClick);

    auto* port = new QHBoxLayout;
    port->addWidget(PortNameComboBox, 1);
    port->addWidget(MaskPortNum, 1);
    auto* speed = new QHBoxLayout;
    speed->addWidget(SpeedEdit);
    speed->addWidget(RTS_CTC_CheckBox);
    auto* grid = new QGridLayout;
    grid->addWidget(NumberLabel, 0, 0);
    grid->addWidget(DialNumEdit, 0, 1);
    grid->addWidget(LabelPort, 1, 0);
    grid->addLayout(port, 1, 1);
    grid->addWidget(SpeedLabel, 2, 0);
    grid->addLayout(speed, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(CommentEdit, 3, 1);
    grid->addWidget(sLabel5, 4, 0);
    grid->addWidget(ModemInitStringEdit, 4, 1);
    grid->addWidget(DialTypeRadioGroup, 5, 0, 1, 2);
    grid->addWidget(Hours, 6, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 280);
    auto* left = new QVBoxLayout;
    left->addWidget(TypeSelectGroup);
    left->addLayout(grid);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    // The operator list sits in a second column to the right of the fields.
    columns->addWidget(BuildOperators());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons.row);
}

// Row 0 is kAllOperators, followed by choices_.operators in their given order; every row is made
// user-checkable.
QWidget* TfrmModemListEdit::BuildOperators() {
    auto* box = new QWidget;
    sLabel2 = new QLabel(QStringLiteral("Операторы обслуживаемые модемом:"));
    OperatorsCheckListBox = new QListWidget;
    OperatorsCheckListBox->addItem(QString::fromUtf8(kAllOperators));
    for (const std::string& name : choices_.operators) OperatorsCheckListBox->addItem(Text(name));
    for (int i = 0; i < OperatorsCheckListBox->count(); ++i)
        OperatorsCheckListBox->item(i)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // itemChanged fires on any item change, including a user's check; SetOperatorMarks blocks
    // signals so its own writes do not re-enter this slot.
    connect(OperatorsCheckListBox, &QListWidget::itemChanged, this,
            &TfrmModemListEdit::OperatorsCheckListBoxClickCheck);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sLabel2);
    layout->addWidget(OperatorsCheckListBox);
    return box;
}

// Enter moves from the dial number to the comment, then to the init string; the focus pass from
// DialNumEdit to CommentEdit applies only while the kind is serial.
void TfrmModemListEdit::BindKeys() {
    auto* keys = new KeyFocusRules(this);
    keys->EnterMovesTo(DialNumEdit, CommentEdit);
    keys->EnterMovesTo(CommentEdit, ModemInitStringEdit);
    keys->PassFocus(DialNumEdit, CommentEdit, [this] { return kind_ == kSerialModem; });
}

// Id 0 means serial and any other id TCP. When the TCP port is shown it is reset to
// kDefaultTcpPort. A hidden speed is set to kTcpModemSpeed and a hidden RTS/CTS box is cleared, so
// hidden controls still hand fixed values to Read.
void TfrmModemListEdit::TypeSelectGroupClick(int item) {
    kind_ = item == 0 ? kSerialModem : kTcpModem;
    const ModemEditKindLook look = ModemEditKindSwitch(kind_);
    NumberLabel->setText(Text(look.numberLabel));
    DialNumEdit->setReadOnly(look.dialNumReadOnly);
    DialNumEdit->setText(Text(look.dialNumText));
    LabelPort->setText(Text(look.portLabel));
    PortNameComboBox->setVisible(look.portBoxShown);
    if (look.portBoxShown) {
        QStringList ports;
        for (const std::string& port : choices_.serialPorts) ports << Text(port);
        // Plain string sort, so for example "COM10" comes before "COM2"; refilling replaces
        // anything typed in the box.
        ports.sort();
        PortNameComboBox->clear();
        PortNameComboBox->addItems(ports);
    }
    MaskPortNum->setVisible(look.tcpPortShown);
    if (look.tcpPortShown) MaskPortNum->setText(kDefaultTcpPort);
    SpeedLabel->setVisible(look.speedShown);
    SpeedEdit->setVisible(look.speedShown);
    if (!look.speedShown) SpeedEdit->setText(kTcpModemSpeed);
    RTS_CTC_CheckBox->setVisible(look.rtsCtsShown);
    if (!look.rtsCtsShown) RTS_CTC_CheckBox->setChecked(false);
}

// One bool per row in list order, true only for Qt::Checked.
std::vector<bool> TfrmModemListEdit::OperatorMarks() const {
    std::vector<bool> marks;
    for (int i = 0; i < OperatorsCheckListBox->count(); ++i)
        marks.push_back(OperatorsCheckListBox->item(i)->checkState() == Qt::Checked);
    return marks;
}

// Signals are blocked so the writes do not fire itemChanged and recurse. Marks past the row count
// are ignored, and rows past the mark count keep their state.
void TfrmModemListEdit::SetOperatorMarks(const std::vector<bool>& marks) {
    const QSignalBlocker quiet(OperatorsCheckListBox);
    for (int i = 0; i < OperatorsCheckListBox->count() && i < int(marks.size()); ++i)
        OperatorsCheckListBox->item(i)->setCheckState(marks[i] ? Qt::Checked : Qt::Unchecked);
}

// After a user toggle, OperatorMarksAfterClick derives the whole set from the current marks and
// the clicked row's index, and all rows are rewritten at once.
void TfrmModemListEdit::OperatorsCheckListBoxClickCheck(QListWidgetItem* item) {
    SetOperatorMarks(OperatorMarksAfterClick(OperatorMarks(), size_t(OperatorsCheckListBox->row(item))));
}

// Filling runs on the first show only, so showing the dialog again does not overwrite the user's
// edits.
void TfrmModemListEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// A new entry gets fixed defaults: init string ATZ, speed kTcpModemSpeed, RTS/CTS on and tone
// dialling. For an existing entry, FillModemEdit gets the entry and the operator row texts and
// returns optional values. Only the values present overwrite controls; the rest keep what
// TypeSelectGroupClick set.
void TfrmModemListEdit::FormActivate() {
    if (isNew_) {
        ModemInitStringEdit->setText(QStringLiteral("ATZ"));
        SpeedEdit->setText(kTcpModemSpeed);
        RTS_CTC_CheckBox->setChecked(true);
        DialTypeButtons->button(kToneItem)->setChecked(true);
    } else {
        std::vector<std::string> lines;
        for (int i = 0; i < OperatorsCheckListBox->count(); ++i)
            lines.push_back(OperatorsCheckListBox->item(i)->text().toStdString());
        const ModemEditFilling filling = FillModemEdit(*entry_, lines);
        if (filling.comment) CommentEdit->setText(Text(*filling.comment));
        if (filling.initString) ModemInitStringEdit->setText(Text(*filling.initString));
        if (filling.tcpPort) MaskPortNum->setText(Text(*filling.tcpPort));
        if (filling.speed) SpeedEdit->setText(Text(*filling.speed));
        if (filling.tone) DialTypeButtons->button(*filling.tone ? kToneItem : kPulseItem)->setChecked(true);
        if (filling.rtsCts) RTS_CTC_CheckBox->setChecked(*filling.rtsCts);
        // TCP modems show the address in DialNumEdit and serial ones in the port box's edit text,
        // so a port absent from the list still shows.
        if (filling.address) {
            if (kind_ == kTcpModem)
                DialNumEdit->setText(Text(*filling.address));
            else
                PortNameComboBox->setEditText(Text(*filling.address));
        }
        if (filling.hours) Hours->Show(*filling.hours);
        if (filling.marks) SetOperatorMarks(*filling.marks);
    }
    DialNumEdit->setFocus();
}

// Every control, hidden ones included, is copied into the form; the port box gives its current
// text, so a typed port is read as typed. Operator texts and marks share one row order, with
// kAllOperators first.
ModemEditForm TfrmModemListEdit::Read() const {
    ModemEditForm form;
    form.kind = kind_;
    form.dialNumber = DialNumEdit->text().toStdString();
    form.portBox = PortNameComboBox->currentText().toStdString();
    form.tcpPort = MaskPortNum->text().toStdString();
    form.comment = CommentEdit->text().toStdString();
    form.initString = ModemInitStringEdit->text().toStdString();
    form.speed = SpeedEdit->text().toStdString();
    // Tone is true only when the button with id 1 is checked.
    form.tone = DialTypeButtons->checkedId() == kToneItem;
    form.rtsCts = RTS_CTC_CheckBox->isChecked();
    form.hourBegin = Hours->HourIntervalBegEdit->text().toStdString();
    form.hourEnd = Hours->HourIntervalEndEdit->text().toStdString();
    for (int i = 0; i < OperatorsCheckListBox->count(); ++i)
        form.operators.push_back(OperatorsCheckListBox->item(i)->text().toStdString());
    form.marks = OperatorMarks();
    return form;
}

// Turns the control a refusal names into its widget; a value outside the listed cases yields null.
QWidget* TfrmModemListEdit::Control(ModemEditControl control) const {
    switch (control) {
        case ModemEditControl::DialNumEdit: return DialNumEdit;
        case ModemEditControl::PortNameComboBox: return PortNameComboBox;
        case ModemEditControl::CommentEdit: return CommentEdit;
        case ModemEditControl::ModemInitStringEdit: return ModemInitStringEdit;
        case ModemEditControl::SpeedEdit: return SpeedEdit;
        case ModemEditControl::HourIntervalBegEdit: return Hours->HourIntervalBegEdit;
        case ModemEditControl::HourIntervalEndEdit: return Hours->HourIntervalEndEdit;
        case ModemEditControl::OperatorsCheckListBox: return OperatorsCheckListBox;
    }
    return nullptr;
}

// CheckModemEntry returns either a refusal or the finished field list. A refusal is shown, focus
// moves to the control it names, and the dialog stays open with the entry untouched. Otherwise the
// entry is replaced wholesale and the dialog closes accepted.
void TfrmModemListEdit::OkButtonClick() {
    auto result = CheckModemEntry(Read());
    if (const auto* refusal = std::get_if<ModemEditRefusal>(&result)) {
        refusal->Show();
        Control(refusal->focus)->setFocus();
        return;
    }
    *entry_ = std::move(std::get<FieldList>(result));
    accept();
}

// Closes rejected; only OkButtonClick writes the entry, so it stays as given.
void TfrmModemListEdit::CancelButtonClick() { reject(); }
