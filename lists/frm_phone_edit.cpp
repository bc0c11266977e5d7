/*
 * Builds and runs the device entry dialog for three connection kinds: direct, modem and TCP/IP.
 * The constructor lays out the controls, binds Enter and focus-leave handling, and picks the kind:
 * direct for a new entry, otherwise from the entry's first field. It applies the kind through
 * TypeSelectGroupClick and appends the configured groups. On the first show, an existing entry's
 * values come in through FillPhoneEdit. Leaving the gate or hour edits re-checks the gate number.
 * Ok gathers the controls into a PhoneEditForm, and CheckPhoneEntry either names a control to
 * refocus or yields the fields that replace the entry.
 */
#include "lists/frm_phone_edit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lists/button_column.h"
#include "lists/entry_dialog_parts.h"
#include "storage/dial_list_entry.h"
#include "storage/list_entry_texts.h"
#include "storage/list_loaders.h"
#include "storage/serial_ports.h"

namespace {

// Longest comment in characters; QLineEdit refuses typing beyond it.
constexpr int kCommentLength = 100;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
// Copies exactly size() bytes, so the view need not be null-terminated.
QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// No current item (index -1) gives nothing rather than an empty text, so Read can tell "not
// chosen" apart from a blank choice.
std::optional<std::string> SelectedItem(const QComboBox* box) {
    if (box->currentIndex() < 0) return std::nullopt;
    return box->currentText().toStdString();
}

}  // namespace

// Like the modem editor's choices, plus the group list; all three come from the global Options.
TfrmPhoneEdit::Choices TfrmPhoneEdit::LoadChoices() {
    Choices choices;
    GetSerialPorts(&choices.serialPorts);
    GetOperatorList(*Options, choices.operators);
    GetGroupList(*Options, choices.groups);
    return choices;
}

TfrmPhoneEdit::TfrmPhoneEdit(QWidget* owner, bool isNew, FieldList* entry)
    : TfrmPhoneEdit(owner, isNew, entry, LoadChoices()) {}

TfrmPhoneEdit::TfrmPhoneEdit(QWidget* owner, bool isNew, FieldList* entry, Choices choices)
    : QDialog(owner), entry_(entry), isNew_(isNew), choices_(std::move(choices)) {
    BuildControls();
    BindKeys();
    // Kind values are the radio ids, so the kind found selects its button directly.
    const int kind = isNew_ ? kDirectDevice : PhoneEditKindOf(entry_->empty() ? "" : (*entry_)[0]);
    TypeSelectButtons->button(kind)->setChecked(true);
    // setChecked does not emit idClicked, so the kind's look is applied here by hand.
    TypeSelectGroupClick(kind);
    // Only a new entry may change its connection kind.
    TypeSelectGroup->setEnabled(isNew_);
    // Appended after kGeneralGroup, which BuildControls placed at index 0; FormActivate builds its
    // group list in the same order so indexes agree.
    for (const std::string& group : choices_.groups) GroupComboBox->addItem(Text(group));
    MakeEditorFrame(this);
}

void TfrmPhoneEdit::BuildControls() {
    TypeSelectGroup = new QGroupBox(QStringLiteral("Тип соединения"));
    TypeSelectButtons = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout(TypeSelectGroup);
    // kindNames is indexed by kind id, so the ids kDirectDevice through kTcpDevice must run 0, 1,
    // 2 in this order.
    const char* const kindNames[] = {"Прямое", "Модем", "TCP/IP"};
    for (int kind = kDirectDevice; kind <= kTcpDevice; ++kind) {
        auto* button = new QRadioButton(QString::fromUtf8(kindNames[kind]));
        TypeSelectButtons->addButton(button, kind);
        kinds->addWidget(button);
    }
    // Same signal, connection order: the controls are reconfigured first, then the dialog is
    // recentred.
    connect(TypeSelectButtons, &QButtonGroup::idClicked, this, &TfrmPhoneEdit::TypeSelectGroupClick);
    connect(TypeSelectButtons, &QButtonGroup::idClicked, this, [this] { KeepEditorCentred(this); });

    NumberLabel = new QLabel(QStringLiteral("Телефон:"));
    DialNumEdit = new QLineEdit;
    LabelPort = new QLabel;
    PortNameComboBox = new QComboBox;
    MaskPortNum = new QLineEdit;
    DiviceCountLbl = new QLabel(QStringLiteral("Номер шлюза:"));
    // Starts at 0, the direct connection in the note beside it.
    GateNumberEdit = new QLineEdit(QStringLiteral("0"));
    auto* gateNote = new QLabel(QStringLiteral("=0 - прямое соединение\n>0 - через шлюз RS485"));
    Label2 = new QLabel(QStringLiteral("Комментарий:"));
    CommentEdit = new QLineEdit;
    CommentEdit->setMaxLength(kCommentLength);
    Hours = new AvailabilityHours;
    Label1 = new QLabel(QStringLiteral("Тип прибора:"));
    DeviceTypeComboBox = new QComboBox;
    // kDeviceType is the only type offered, and it is preselected so SelectedItem always finds it.
    DeviceTypeComboBox->addItem(Text(list_texts::kDeviceType));
    DeviceTypeComboBox->setCurrentIndex(0);
    Label4 = new QLabel(QStringLiteral("Группа:"));
    GroupComboBox = new QComboBox;
    // kGeneralGroup is index 0 and preselected; the constructor appends the configured groups
    // after it.
    GroupComboBox->addItem(Text(list_texts::kGeneralGroup));
    GroupComboBox->setCurrentIndex(0);
    const EditorButtons buttons = MakeEditorButtons();
    OkButton = buttons.ok;
    CancelButton = buttons.cancel;
    connect(OkButton, &QPushButton::clicked, this, &TfrmPhoneEdit::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TfrmPhoneEdit::CancelButtonClick);

    auto* port = new QHBoxLayout;
    port->addWidget(PortNameComboBox, 1);
    port->addWidget(MaskPortNum, 1);
    auto* gate = new QHBoxLayout;
    gate->addWidget(GateNumberEdit);
    gate->addWidget(gateNote);
    auto* grid = new QGridLayout;
    grid->addWidget(NumberLabel, 0, 0);
    grid->addWidget(DialNumEdit, 0, 1);
    grid->addWidget(LabelPort, 1, 0);
    grid->addLayout(port, 1, 1);
    grid->addWidget(DiviceCountLbl, 2, 0);
    grid->addLayout(gate, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(CommentEdit, 3, 1);
    grid->addWidget(Hours, 4, 0, 1, 2);
    grid->addWidget(Label1, 5, 0);
    grid->addWidget(DeviceTypeComboBox, 5, 1);
    grid->addWidget(Label4, 6, 0);
    grid->addWidget(GroupComboBox, 6, 1);
    grid->setColumnMinimumWidth(1, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TypeSelectGroup);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
}

// Enter moves from DialNum to Comment and then to Gate; from the gate or either hour edit it moves
// to Ok. The focus pass from DialNumEdit applies only to direct devices. WhenFocusLeaves, given Ok
// and Cancel, ties the gate and both hour edits to GateNumberEditExit.
void TfrmPhoneEdit::BindKeys() {
    auto* keys = new KeyFocusRules(this);
    keys->EnterMovesTo(DialNumEdit, CommentEdit);
    keys->EnterMovesTo(CommentEdit, GateNumberEdit);
    for (QWidget* edit : {GateNumberEdit, Hours->HourIntervalBegEdit, Hours->HourIntervalEndEdit})
        keys->EnterMovesTo(edit, OkButton);
    keys->PassFocus(DialNumEdit, CommentEdit, [this] { return kind_ == kDirectDevice; });
    WhenFocusLeaves(this, {GateNumberEdit, Hours->HourIntervalBegEdit, Hours->HourIntervalEndEdit},
                    {OkButton, CancelButton}, [this](QWidget*) { GateNumberEditExit(); });
}

// The look also depends on the ports and operators. The port box is cleared and refilled on every
// switch, and its items, editability, hint, sort and selection all come from the look. It can hold
// operators, since FillPhoneEdit's operatorIndex selects within it.
void TfrmPhoneEdit::TypeSelectGroupClick(int kind) {
    kind_ = kind;
    const PhoneEditKindLook look = PhoneEditKindSwitch(kind, choices_.serialPorts, choices_.operators);
    NumberLabel->setText(Text(look.numberLabel));
    DialNumEdit->setReadOnly(look.dialNumReadOnly);
    DialNumEdit->setText(Text(look.dialNumText));
    LabelPort->setText(Text(look.portLabel));
    MaskPortNum->setVisible(look.tcpPortShown);
    if (look.tcpPortShown) MaskPortNum->setText(kDefaultTcpPort);
    PortNameComboBox->setVisible(look.portBoxShown);
    PortNameComboBox->clear();
    PortNameComboBox->setEditable(look.portBoxEditable);
    // A typed port is taken as it stands, not added to the list of the machine's ports.
    if (look.portBoxEditable) PortNameComboBox->setInsertPolicy(QComboBox::NoInsert);
    PortNameComboBox->setToolTip(Text(look.portBoxHint));
    QStringList items;
    for (const std::string& item : look.portBoxItems) items << Text(item);
    // Sorting happens before the items are added, so portBoxSelected indexes the sorted list.
    if (look.portBoxSorted) items.sort();
    PortNameComboBox->addItems(items);
    PortNameComboBox->setCurrentIndex(look.portBoxSelected);
}

// Filling runs on the first show only, so a later show keeps the user's edits.
void TfrmPhoneEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

// A new entry keeps the constructor's state. FillPhoneEdit gets the port box items, the single
// device type, and the groups with kGeneralGroup first, in the same order as the boxes, so each
// index it returns selects the same item.
void TfrmPhoneEdit::FormActivate() {
    if (!isNew_) {
        std::vector<std::string> portItems;
        for (int i = 0; i < PortNameComboBox->count(); ++i) portItems.push_back(PortNameComboBox->itemText(i).toStdString());
        std::vector<std::string> groups{std::string(list_texts::kGeneralGroup)};
        groups.insert(groups.end(), choices_.groups.begin(), choices_.groups.end());
        const PhoneEditFilling filling =
            FillPhoneEdit(kind_, *entry_, {portItems, {std::string(list_texts::kDeviceType)}, groups});
        if (filling.comment) CommentEdit->setText(Text(*filling.comment));
        if (filling.gateNumber) GateNumberEdit->setText(Text(*filling.gateNumber));
        if (filling.operatorIndex) PortNameComboBox->setCurrentIndex(*filling.operatorIndex);
        if (filling.tcpPort) MaskPortNum->setText(Text(*filling.tcpPort));
        // Direct devices show the address in the port box's edit text; other kinds show it in
        // DialNumEdit.
        if (filling.address) {
            if (kind_ == kDirectDevice)
                PortNameComboBox->setEditText(Text(*filling.address));
            else
                DialNumEdit->setText(Text(*filling.address));
        }
        if (filling.hours) Hours->Show(*filling.hours);
        if (filling.deviceTypeIndex) DeviceTypeComboBox->setCurrentIndex(*filling.deviceTypeIndex);
        if (filling.groupIndex) GroupComboBox->setCurrentIndex(*filling.groupIndex);
    }
    DialNumEdit->setFocus();
}

// CheckGateNumber returns the text to show and perhaps a refusal. The text is written back either
// way; on a refusal the message is shown and focus returns to the gate edit.
void TfrmPhoneEdit::GateNumberEditExit() {
    const PhoneGateNumberCheck check = CheckGateNumber(GateNumberEdit->text().toStdString());
    GateNumberEdit->setText(Text(check.text));
    if (!check.refusal) return;
    check.refusal->Show();
    GateNumberEdit->setFocus();
}

// Every control is copied into the form; device type and group are empty only when their boxes
// have no current item.
PhoneEditForm TfrmPhoneEdit::Read() const {
    PhoneEditForm form;
    form.kind = kind_;
    form.dialNumber = DialNumEdit->text().toStdString();
    form.portBox = PortNameComboBox->currentText().toStdString();
    form.tcpPort = MaskPortNum->text().toStdString();
    form.comment = CommentEdit->text().toStdString();
    form.gateNumber = GateNumberEdit->text().toStdString();
    form.hourBegin = Hours->HourIntervalBegEdit->text().toStdString();
    form.hourEnd = Hours->HourIntervalEndEdit->text().toStdString();
    form.deviceType = SelectedItem(DeviceTypeComboBox);
    form.group = SelectedItem(GroupComboBox);
    return form;
}

// Turns the control a refusal names into its widget; a value outside the listed cases yields null.
QWidget* TfrmPhoneEdit::Control(PhoneEditControl control) const {
    switch (control) {
        case PhoneEditControl::DialNumEdit: return DialNumEdit;
        case PhoneEditControl::PortNameComboBox: return PortNameComboBox;
        case PhoneEditControl::CommentEdit: return CommentEdit;
        case PhoneEditControl::GateNumberEdit: return GateNumberEdit;
        case PhoneEditControl::HourIntervalBegEdit: return Hours->HourIntervalBegEdit;
        case PhoneEditControl::HourIntervalEndEdit: return Hours->HourIntervalEndEdit;
        case PhoneEditControl::DeviceTypeComboBox: return DeviceTypeComboBox;
        case PhoneEditControl::GroupComboBox: return GroupComboBox;
    }
    return nullptr;
}

// A refusal is shown and focus moves to its control, leaving the entry untouched and the dialog
// open. Otherwise the entry is replaced wholesale and the dialog closes accepted.
void TfrmPhoneEdit::OkButtonClick() {
    auto result = CheckPhoneEntry(Read());
    if (const auto* refusal = std::get_if<PhoneEditRefusal>(&result)) {
        refusal->Show();
        Control(refusal->focus)->setFocus();
        return;
    }
    *entry_ = std::move(std::get<FieldList>(result));
    accept();
}

// Closes rejected; only OkButtonClick writes the entry, so it stays as given.
void TfrmPhoneEdit::CancelButtonClick() { reject(); }
