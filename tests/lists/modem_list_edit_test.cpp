/*
 * Tests drive the modem entry editor over an eleven-field vector: they set its controls as a user
 * would, press OK, and check either the fields written back into that vector or the one message
 * the recording bridge caught. The fixture owns the bridge, the vector and the dialog. Open builds
 * the dialog over the vector with fixed port and operator choices, so tests can read and set its
 * widgets directly. A refused OK records a message, keeps the dialog shown and leaves the vector
 * as it was.
 */
#include "lists/frm_modem_list_edit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "app/frm_main.h"
#include "app/main_globals.h"
#include "lists/entry_dialog_parts.h"
#include "support/recording_ui_bridge.h"

namespace {

using Fields = std::vector<std::string>;
using Marks = std::vector<bool>;

// Members are destroyed in reverse order, so the dialog goes before the entry vector it points to
// and before the bridge that records its messages.
class ModemListEditTest : public ::testing::Test {
protected:
    TfrmModemListEdit* Open(bool isNew) {
        // The choices are two ports, listed unsorted, and two operators; the operator list adds
        // "Все" in front, giving three marks. A new entry leaves the kind group enabled, an
        // existing one disables it.
        dialog = std::make_unique<TfrmModemListEdit>(nullptr, isNew, &entry,
                                                     TfrmModemListEdit::Choices{{"COM4", "COM2"}, {"МТС", "Теле 2"}});
        dialog->show();
        dialog->activateWindow();
        // Pending events are processed so that focusWidget checks see the focus the dialog gave
        // itself on showing.
        QApplication::processEvents();
        return dialog.get();
    }
    // Sets or clears the mark of a line as a click on its box does.
    void Mark(int row, bool on) {
        // The item's check state changes directly, with no click, so the tests that use this see
        // whatever the dialog does when a mark changes, such as "Все" and the named operators
        // clearing each other.
        dialog->OperatorsCheckListBox->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    RecordingUiBridge bridge;
    // Filled only by an accepted OK; a refused one leaves it empty.
    Fields entry;
    std::unique_ptr<TfrmModemListEdit> dialog;
};

}  // namespace

TEST_F(ModemListEditTest, ANewSerialModemWithTheDefaults) {
    TfrmModemListEdit* edit = Open(true);
    EXPECT_EQ(edit->Kind(), kSerialModem);
    EXPECT_TRUE(edit->TypeSelectGroup->isEnabled());
    EXPECT_EQ(edit->NumberLabel->text().toStdString(), "Подключение:");
    EXPECT_EQ(edit->DialNumEdit->text().toStdString(), "Прямое");
    EXPECT_EQ(edit->PortNameComboBox->itemText(0).toStdString(), "COM2") << "sorted";
    EXPECT_EQ(edit->ModemInitStringEdit->text().toStdString(), "ATZ");
    EXPECT_EQ(edit->SpeedEdit->text().toStdString(), "19200");
    EXPECT_TRUE(edit->RTS_CTC_CheckBox->isChecked());
    EXPECT_TRUE(edit->DialTypeButtons->button(1)->isChecked()) << "tone";
    EXPECT_EQ(edit->OperatorsCheckListBox->item(0)->text().toStdString(), "Все");
    EXPECT_EQ(edit->OperatorMarks(), (Marks{true, false, false}));
    EXPECT_EQ(edit->focusWidget(), edit->CommentEdit);

    edit->OkButton->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text, "Введите коментарий");
    EXPECT_TRUE(entry.empty());

    edit->PortNameComboBox->setEditText("COM4");
    edit->CommentEdit->setText("Модем 1");
    edit->OkButton->click();
    EXPECT_EQ(edit->result(), QDialog::Accepted);
    EXPECT_EQ(entry, (Fields{"DIRECT", "COM4", "Модем 1", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "19200", "TR"}));
}

TEST_F(ModemListEditTest, OperatorMarksExcludeEachOtherAndNamedOnesAreSaved) {
    TfrmModemListEdit* edit = Open(true);
    edit->CommentEdit->setText("Модем 1");
    Mark(1, true);
    EXPECT_EQ(edit->OperatorMarks(), (Marks{false, true, false}));
    Mark(2, true);
    EXPECT_EQ(edit->OperatorMarks(), (Marks{false, true, true}));
    edit->DialTypeButtons->button(0)->click();
    edit->RTS_CTC_CheckBox->setChecked(false);
    edit->SpeedEdit->setText("9600");
    edit->OkButton->click();
    // Named operators are joined with commas, and a name with a space is quoted.
    EXPECT_EQ(entry, (Fields{"DIRECT", "COM2", "Модем 1", "0", "1", "МТС,\"Теле 2\"", "0", "24", "ATZ", "9600", "IN"}));

    Mark(0, true);
    // Marking "Все" clears both named marks. Clearing it again leaves nothing marked, which OK
    // refuses.
    EXPECT_EQ(edit->OperatorMarks(), (Marks{true, false, false}));
    Mark(0, false);
    edit->OkButton->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text,
              "Задайте требуемого оператора или поставьте пометку на первой строке, если подбирать модем под нужного "
              "оператора не требуется");
    EXPECT_EQ(edit->focusWidget(), edit->OperatorsCheckListBox);
}

TEST_F(ModemListEditTest, ASpeedNotAMultipleOf2400IsRefusedUnderItsOwnCaption) {
    TfrmModemListEdit* edit = Open(true);
    edit->CommentEdit->setText("Модем 1");
    edit->SpeedEdit->setText("10000");
    edit->OkButton->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    // This refusal shows under the "OPTIONS" caption.
    EXPECT_EQ(bridge.Messages()[0].caption, "OPTIONS");
    EXPECT_EQ(bridge.Messages()[0].text, "Скорость должна быть кратна 2400. Например 19200,38400,57600,115200");
    EXPECT_EQ(edit->focusWidget(), edit->SpeedEdit);
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(ModemListEditTest, ATcpModemHidesTheSerialControls) {
    TfrmModemListEdit* edit = Open(true);
    edit->TypeSelectButtons->button(1)->click();
    EXPECT_EQ(edit->Kind(), kTcpModem);
    EXPECT_EQ(edit->NumberLabel->text().toStdString(), "TCP/IP адрес:");
    EXPECT_TRUE(edit->PortNameComboBox->isHidden());
    EXPECT_TRUE(edit->SpeedEdit->isHidden());
    EXPECT_TRUE(edit->RTS_CTC_CheckBox->isHidden());
    // The TCP kind clears the hidden RTS/CTS box as well, so the saved flags end in N.
    EXPECT_FALSE(edit->RTS_CTC_CheckBox->isChecked());
    EXPECT_EQ(edit->MaskPortNum->text().toStdString(), "10001");

    edit->OkButton->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    EXPECT_EQ(bridge.Messages()[0].text, "Введите адрес TCP/IP");
    EXPECT_EQ(edit->focusWidget(), edit->DialNumEdit);

    edit->DialNumEdit->setText("10.0.0.7");
    edit->MaskPortNum->setText("4001");
    edit->CommentEdit->setText("Шлюз");
    edit->OkButton->click();
    // Address and port field are saved as one "address:port" field.
    EXPECT_EQ(entry, (Fields{"TCP_IP", "10.0.0.7:4001", "Шлюз", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "19200", "TN"}));
}

TEST_F(ModemListEditTest, AChangeOfKindKeepsTheEditorCentredOnTheMainWindow) {
    InitMainGlobals();
    QTemporaryDir folder;
    TfrmMain main(folder.path() + "/", ChildWindowMakers{});
    main.show();
    TfrmModemListEdit* edit = Open(true);
    const QSize serialSize = edit->size();
    edit->TypeSelectButtons->button(1)->click();
    ASSERT_NE(edit->size(), serialSize) << "the TCP/IP kind hides the serial controls";
    // Compares the frame centres after the resize, because the kind change makes the dialog
    // smaller.
    const QPoint offset = edit->frameGeometry().center() - main.frameGeometry().center();
    // Within the few pixels that the rounding of both middles and the frame may take.
    EXPECT_LE(offset.manhattanLength(), 6) << offset.x() << ", " << offset.y();
}

TEST_F(ModemListEditTest, AnExistingModemShowsItsValuesAndComesBackUnchanged) {
    // Hours 22 and 6 differ from the whole-day pair 0 and 24, so the interval button is selected.
    entry = {"TCP_IP", "10.0.0.7:4001", "Шлюз", "0", "1", "мтс", "22", "6", "AT&F", "19200", "IN"};
    TfrmModemListEdit* edit = Open(false);
    EXPECT_FALSE(edit->TypeSelectGroup->isEnabled());
    EXPECT_EQ(edit->Kind(), kTcpModem);
    EXPECT_EQ(edit->DialNumEdit->text().toStdString(), "10.0.0.7");
    EXPECT_EQ(edit->MaskPortNum->text().toStdString(), "4001");
    EXPECT_EQ(edit->ModemInitStringEdit->text().toStdString(), "AT&F");
    EXPECT_TRUE(edit->DialTypeButtons->button(0)->isChecked()) << "pulse";
    EXPECT_TRUE(edit->Hours->IntervalTimeRadioButton->isChecked());
    EXPECT_EQ(edit->Hours->HourIntervalBegEdit->text().toStdString(), "22");
    EXPECT_EQ(edit->OperatorMarks(), (Marks{false, true, false})) << "matched without regard to case";
    edit->OkButton->click();
    // "мтс" matched the list's "МТС" and is written back in the list's spelling.
    EXPECT_EQ(entry, (Fields{"TCP_IP", "10.0.0.7:4001", "Шлюз", "0", "1", "МТС", "22", "6", "AT&F", "19200", "IN"}))
        << "the name is saved as the list spells it";
}

TEST_F(ModemListEditTest, AShortFlagsFieldEndsTheFillingWithoutAMessage) {
    // The one-letter flags field stops the filling after speed and dial type. The port, hours and
    // operators keep their defaults, and no message is shown.
    entry = {"DIRECT", "COM4", "Модем", "0", "1", "\"Не важно\"", "8", "20", "ATZ", "38400", "T"};
    TfrmModemListEdit* edit = Open(false);
    EXPECT_EQ(edit->SpeedEdit->text().toStdString(), "38400");
    EXPECT_TRUE(edit->DialTypeButtons->button(1)->isChecked());
    // The port, hours and operators were not reached: they show what they showed before.
    EXPECT_EQ(edit->PortNameComboBox->currentText().toStdString(), "COM2");
    EXPECT_TRUE(edit->Hours->AllTimeRadioButton->isChecked());
    EXPECT_TRUE(bridge.Messages().empty());
    edit->OkButton->click();
    // The defaults untouched by the filling are written back, and the missing flow-control letter
    // becomes N.
    EXPECT_EQ(entry, (Fields{"DIRECT", "COM2", "Модем", "0", "1", "\"Не важно\"", "0", "24", "ATZ", "38400", "TN"}))
        << "Ok rewrites all eleven fields";
}
