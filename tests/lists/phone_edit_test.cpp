/*
 * Tests for the device entry editor TfrmPhoneEdit. Each test opens the dialog through the fixture
 * with fixed port, operator and group choices, drives its widgets as a user would, and checks both
 * what is shown and the ten fields written into the shared entry vector. Message boxes go to a
 * RecordingUiBridge, so a refusal shows up as a recorded request and nothing blocks. Ok writes the
 * entry only when its checks pass, while a refused Ok or a Cancel leaves the entry as it was. The
 * last test reads the choices back from a temporary settings file through the global Options
 * object.
 */
#include "lists/frm_phone_edit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "lists/entry_dialog_parts.h"
#include "storage/options_file.h"
#include "support/recording_ui_bridge.h"

namespace {

using Fields = std::vector<std::string>;

// The dialog keeps a pointer to entry. Members are destroyed in reverse order, so dialog goes
// before entry and bridge and never points at a dead vector.
class PhoneEditTest : public ::testing::Test {
protected:
    // Opens the editor as the list window does, with known choices, and makes it the active
    // window so that focus moves as it would for the user.
    TfrmPhoneEdit* Open(bool isNew) {
        // The ports are given as COM3, COM1. The first test checks that they are shown sorted,
        // with COM1 as the current choice.
        dialog = std::make_unique<TfrmPhoneEdit>(
            nullptr, isNew, &entry, TfrmPhoneEdit::Choices{{"COM3", "COM1"}, {"МТС", "Теле 2"}, {"Склады"}});
        dialog->show();
        dialog->activateWindow();
        // The pending show and activation events are handled here, so focusWidget() already
        // reports the dialog's own first focus choice when the test reads it.
        QApplication::processEvents();
        return dialog.get();
    }
    // Returns every request recorded so far. Tests compare its size before and after an action to
    // tell whether that action showed a new box.
    std::vector<platform::MessageBoxRequest> Messages() const { return bridge.Messages(); }
    static QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }

    RecordingUiBridge bridge;
    Fields entry;
    std::unique_ptr<TfrmPhoneEdit> dialog;
};

}  // namespace

// A new entry starts as a direct device. Its address is fixed and read-only, so focus skips to the
// comment.
TEST_F(PhoneEditTest, ANewSerialDeviceTakesTheFirstPort) {
    TfrmPhoneEdit* edit = Open(true);
    EXPECT_TRUE(edit->TypeSelectGroup->isEnabled());
    EXPECT_EQ(edit->Kind(), kDirectDevice);
    EXPECT_EQ(edit->DialNumEdit->text().toStdString(), "Прямое");
    EXPECT_TRUE(edit->DialNumEdit->isReadOnly());
    EXPECT_EQ(edit->LabelPort->text().toStdString(), "COM Порт:");
    // The ports come out sorted even though they were supplied out of order.
    EXPECT_EQ(Items(edit->PortNameComboBox), QStringList({"COM1", "COM3"}));
    EXPECT_EQ(edit->PortNameComboBox->currentText().toStdString(), "COM1");
    EXPECT_TRUE(edit->MaskPortNum->isHidden());
    EXPECT_EQ(edit->focusWidget(), edit->CommentEdit) << "the read-only address passes the focus on";
    EXPECT_FALSE(edit->Hours->HourIntervalBegEdit->isEnabled());
    // "Общая" is put ahead of the configured groups, and it is the value that ends up in field 9
    // when nothing else is chosen.
    EXPECT_EQ(Items(edit->GroupComboBox), QStringList({"Общая", "Склады"}));
    EXPECT_EQ(edit->CancelButton->text().toStdString(), "       Отмена");

    // Ok with an empty comment is refused. One error box is shown, focus goes back to the comment,
    // and the dialog stays open.
    edit->OkButton->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Введите коментарий");
    EXPECT_EQ(Messages()[0].caption, "ОШИБКА ВВОДА");
    EXPECT_EQ(Messages()[0].icon, platform::MessageIcon::Error);
    EXPECT_EQ(edit->focusWidget(), edit->CommentEdit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(entry.empty()) << "a refused Ok leaves the entry alone";

    edit->CommentEdit->setText("Котельная");
    edit->OkButton->click();
    // The count is still one, so the second Ok passed every check without showing a box.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(edit->result(), QDialog::Accepted);
    // Field order: kind, address or port, comment, gateway, check flag, operator, first and last
    // hour, "Кернум", group. A direct device still saves the default operator "Не важно" and the
    // all-day hours 0 and 24.
    EXPECT_EQ(entry, (Fields{"DIRECT", "COM1", "Котельная", "0", "1", "Не важно", "0", "24", "Кернум", "Общая"}));
}

// Choosing the modem kind turns the port label into an operator label and makes the dial number
// editable.
TEST_F(PhoneEditTest, AModemDeviceChoosesItsOperatorAndHours) {
    TfrmPhoneEdit* edit = Open(true);
    edit->TypeSelectButtons->button(kModemDevice)->click();
    EXPECT_EQ(edit->Kind(), kModemDevice);
    EXPECT_EQ(edit->LabelPort->text().toStdString(), "Оператор:");
    EXPECT_FALSE(edit->DialNumEdit->isReadOnly());
    EXPECT_TRUE(edit->DialNumEdit->text().isEmpty());
    EXPECT_FALSE(edit->PortNameComboBox->isEditable());
    // The operator list keeps the supplied order behind a leading "Не важно" item. The port list,
    // by contrast, is sorted.
    EXPECT_EQ(Items(edit->PortNameComboBox), QStringList({"Не важно", "МТС", "Теле 2"}));

    edit->DialNumEdit->setText("88005553535");
    // Index 2 is "Теле 2" because "Не важно" sits at index 0.
    edit->PortNameComboBox->setCurrentIndex(2);
    edit->CommentEdit->setText("Школа");
    edit->Hours->IntervalTimeRadioButton->click();
    EXPECT_TRUE(edit->Hours->HourIntervalBegEdit->isEnabled());
    edit->Hours->HourIntervalBegEdit->setText("22");
    // A first hour of 22 and a last hour of 6 are accepted without a message, as the empty message
    // list below shows.
    edit->Hours->HourIntervalEndEdit->setText("6");
    edit->GroupComboBox->setCurrentIndex(1);
    edit->OkButton->click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(entry, (Fields{"MODEM", "88005553535", "Школа", "0", "1", "Теле 2", "22", "6", "Кернум", "Склады"}));

    // The dialog is already accepted, but its widgets still respond. Going back to all-day
    // disables the end edit and puts 24 back in it.
    edit->Hours->AllTimeRadioButton->click();
    EXPECT_FALSE(edit->Hours->HourIntervalEndEdit->isEnabled());
    EXPECT_EQ(edit->Hours->HourIntervalEndEdit->text().toStdString(), "24");
}

// An existing TCP entry has its address split at the colon into the address edit and the port
// edit. The kind group is disabled, so the kind cannot change.
TEST_F(PhoneEditTest, AnExistingTcpDeviceShowsAddressAndPortApartAndKeepsItsKind) {
    // Hours 8 and 20 are not the 0/24 pair, so the interval button is expected to be checked.
    entry = {"TCP_IP", "10.0.0.5:4001", "Котельная", "3", "1", "Не важно", "8", "20", "Кернум", "Склады"};
    TfrmPhoneEdit* edit = Open(false);
    EXPECT_FALSE(edit->TypeSelectGroup->isEnabled());
    EXPECT_EQ(edit->Kind(), kTcpDevice);
    EXPECT_EQ(edit->NumberLabel->text().toStdString(), "TCP/IP адрес:");
    EXPECT_EQ(edit->DialNumEdit->text().toStdString(), "10.0.0.5");
    EXPECT_EQ(edit->MaskPortNum->text().toStdString(), "4001");
    // For TCP the port lives in MaskPortNum, so the port combo is hidden. This is the reverse of
    // the direct case in the first test.
    EXPECT_TRUE(edit->PortNameComboBox->isHidden());
    EXPECT_TRUE(edit->Hours->IntervalTimeRadioButton->isChecked());
    EXPECT_EQ(edit->GroupComboBox->currentText().toStdString(), "Склады");
    // Here the address can be edited, so it keeps the focus instead of passing it on.
    EXPECT_EQ(edit->focusWidget(), edit->DialNumEdit);

    const Fields before = entry;
    edit->OkButton->click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(entry, before) << "what is opened and saved unchanged comes back unchanged";
}

// An operator that is not in the choices falls back to "Не важно". A group that is not in the
// choices leaves the group combo with no selection (index -1), and Ok then refuses.
TEST_F(PhoneEditTest, AnExistingDeviceWhoseGroupIsGoneAsksForAGroup) {
    entry = {"MODEM", "8800", "Котельная", "0", "1", "Ушедший", "0", "24", "Кернум", "Снесённые"};
    TfrmPhoneEdit* edit = Open(false);
    EXPECT_EQ(edit->PortNameComboBox->currentText().toStdString(), "Не важно");
    EXPECT_EQ(edit->GroupComboBox->currentIndex(), -1);
    edit->OkButton->click();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Укажите группу, которой принадлежит этот прибор");
    EXPECT_EQ(edit->focusWidget(), edit->GroupComboBox);
    // The refused Ok leaves the old group in field 9.
    EXPECT_EQ(entry[9], "Снесённые");
}

// The gateway is checked in two places: when focus leaves its edit, and again on Ok.
TEST_F(PhoneEditTest, AGatewayOutOfRangeIsRefusedOnLeavingItsEditAndByOk) {
    TfrmPhoneEdit* edit = Open(true);
    edit->CommentEdit->setText("Котельная");
    edit->GateNumberEdit->setFocus();
    edit->GateNumberEdit->setText("007");
    // The check runs when focus moves away. "007" is rewritten as "7" without any message.
    edit->CommentEdit->setFocus();
    EXPECT_EQ(edit->GateNumberEdit->text().toStdString(), "7");
    EXPECT_TRUE(Messages().empty());

    edit->GateNumberEdit->setFocus();
    edit->GateNumberEdit->setText("300");
    // 300 is outside 0..255, so leaving the edit shows the range error and puts focus back in the
    // gateway edit.
    edit->CommentEdit->setFocus();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "Вы ввели неправильное число. Должно быть от 0 до 255");
    EXPECT_EQ(edit->focusWidget(), edit->GateNumberEdit);

    // Going straight to Ok, the number is checked there and nothing is saved.
    edit->OkButton->setFocus();
    // After focus moves to Ok and Ok is clicked, exactly one more box is expected in total, and
    // the entry stays empty.
    edit->OkButton->click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].text, "Вы ввели неправильное число. Должно быть от 0 до 255");
    EXPECT_TRUE(entry.empty());
    EXPECT_TRUE(edit->isVisible());

    edit->GateNumberEdit->setText("255");
    edit->OkButton->click();
    // 255 is accepted, so the top of the stated range is included. Index 3 is the gateway field.
    EXPECT_EQ(entry.at(3), "255");
}

// Return moves focus from address to comment to gateway to Ok, and Cancel writes nothing back.
TEST_F(PhoneEditTest, EnterMovesOnAndCancelLeavesTheEntry) {
    entry = {"MODEM", "8800", "Котельная", "0", "1", "МТС", "0", "24", "Кернум", "Общая"};
    TfrmPhoneEdit* edit = Open(false);
    EXPECT_EQ(edit->PortNameComboBox->currentText().toStdString(), "МТС");
    const std::pair<QWidget*, QWidget*> moves[] = {
        {edit->DialNumEdit, edit->CommentEdit},
        {edit->CommentEdit, edit->GateNumberEdit},
        {edit->GateNumberEdit, edit->OkButton},
    };
    for (const auto& [from, to] : moves) {
        from->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Each Return goes straight to the focused widget. The expected result is a focus move,
        // not the dialog closing.
        QApplication::sendEvent(from, &enter);
        EXPECT_EQ(edit->focusWidget(), to) << from->metaObject()->className();
    }
    // The address is emptied before Cancel, so any check or write-back done by Cancel would show
    // up as a message or as a change in entry[1].
    edit->DialNumEdit->setText("");
    edit->CancelButton->click();
    EXPECT_EQ(edit->result(), QDialog::Rejected);
    EXPECT_EQ(entry[1], "8800");
    EXPECT_TRUE(Messages().empty());
}

// LoadChoices reads the operator and group lists through the global Options. The test points that
// global at a file in a temporary folder.
TEST_F(PhoneEditTest, TheChoicesComeFromTheSettingsFile) {
    QTemporaryDir folder;
    Options = std::make_unique<TOptions>();
    Options->OpenIniFile((folder.path() + "/Lorvenix.INI").toStdString());
    ASSERT_TRUE(Options->WriteStrings("OperatorList", {"Билайн"}));
    ASSERT_TRUE(Options->WriteStrings("GroupList", {"Школы", "Больницы"}));
    const TfrmPhoneEdit::Choices choices = TfrmPhoneEdit::LoadChoices();
    EXPECT_EQ(choices.operators, StringList{"Билайн"});
    EXPECT_EQ(choices.groups, (StringList{"Школы", "Больницы"}));
    // The global is reset before the temporary folder is removed at the end of the scope, so it
    // never refers to a deleted file.
    Options.reset();
}
