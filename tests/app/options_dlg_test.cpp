/*
 * Tests the settings dialog through its own widgets. They check what it shows from the loaded
 * settings, that a refused value keeps it open on the page of the faulty edit, that "Ok" writes an
 * options file the next load reads back, and that "Cancel" writes nothing. Each test starts from
 * the default settings, from the global Options opened on a file path that does not exist yet in a
 * fresh temporary folder, and from a shown dialog given an unsorted port list. The
 * RecordingUiBridge member records the dialog's message boxes instead of showing them, so the
 * tests can read them afterwards.
 */
#include "app/options_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <memory>

#include "app/caption_button.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "app/program_settings.h"
#include "fake_windows.h"
#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "support/recording_ui_bridge.h"

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every path in the test is built from this folder, so nothing may run without it.
        ASSERT_TRUE(folder.isValid());
        // Loading from a TOptions with no file sets every setting global to its default, whatever
        // an earlier test left behind.
        LoadProgramSettings(TOptions());
        Options = std::make_unique<TOptions>();
        // The file is not created here: the refusing test and the Cancel test check that it still
        // does not exist at their end.
        Options->OpenIniFile(IniPath());
        // The port names are passed out of order on purpose, because the first test checks that
        // the combo box sorts them and selects "COM1", the default port name.
        dialog = std::make_unique<TOptionsDlg>(nullptr, std::vector<std::string>{"COM3", "COM1", "/dev/ttyUSB0"});
        dialog->show();
    }
    void TearDown() override {
        dialog.reset();
        Options.reset();
        // The settings are reset to their defaults again, so the tests that follow do not inherit
        // any value this test saved.
        LoadProgramSettings(TOptions());
    }
    std::string IniPath() const { return (folder.path() + "/Lorvenix.INI").toStdString(); }

    QTemporaryDir folder;
    // Collects each message box the dialog raises; a test with no expected box checks that the
    // list is empty.
    RecordingUiBridge bridge;
    std::unique_ptr<TOptionsDlg> dialog;
};

}  // namespace

TEST_F(OptionsDialogTest, ShowsTheSettingsOnItsPages) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Настройки");
    EXPECT_GE(dialog->width(), 451);
    EXPECT_GE(dialog->height(), 250);
    // A check box narrower than its size hint would cut off the end of its long caption.
    for (QCheckBox* box : {dialog->RTS_CTC_CheckBox, dialog->ReadCurDataIfModemCheckBox, dialog->OnCurrentDataListCheckBox})
        EXPECT_LE(box->sizeHint().width(), box->width()) << "the whole text shows: " << box->text().toStdString();
    EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
    const char* pages[] = {"Главные кнопки", "Связь", "Модемы", "Архиватор ТЕВ1", "Опрос по списку"};
    ASSERT_EQ(dialog->PageControl1->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog->PageControl1->tabText(i).toStdString(), pages[i]);

    EXPECT_EQ(dialog->Tev1SpeedEdit->text().toStdString(), "19200");
    EXPECT_TRUE(dialog->Tev1SpeedEdit->isReadOnly());
    EXPECT_EQ(dialog->PortNameComboBox->currentText().toStdString(), "COM1");
    QStringList ports;
    for (int i = 0; i < dialog->PortNameComboBox->count(); ++i) ports << dialog->PortNameComboBox->itemText(i);
    // Plain character order puts '/' before 'C', so "/dev/ttyUSB0" comes first in the sorted list.
    EXPECT_EQ(ports, QStringList({"/dev/ttyUSB0", "COM1", "COM3"})) << "the port list is sorted";
    // The values 200, 10 and 16 are the defaults that program_settings_test also lists for
    // DialTimeOut, DialMAXNum and GlobalMaxConnections.
    EXPECT_EQ(dialog->ModemTimeOutEdit->text().toStdString(), "200");
    EXPECT_EQ(dialog->TryCountEdit->text().toStdString(), "10");
    EXPECT_EQ(dialog->MaxConnectionsEdit->text().toStdString(), "16");
    EXPECT_TRUE(dialog->RTS_CTC_CheckBox->isChecked());
    EXPECT_TRUE(dialog->ReadHourArchCheckBox->isChecked());
    EXPECT_FALSE(dialog->ReadCurDataIfModemCheckBox->isChecked());
    EXPECT_EQ(dialog->ReadCurDataIfModemCheckBox->text().toStdString(),
              "Скачивать вместе с архивами  текущие данные при модемном соединении");
    EXPECT_TRUE(dialog->OnCurrentDataListCheckBox->isChecked());
}

TEST_F(OptionsDialogTest, ARefusedValueKeepsTheDialogOpenWithTheFocusOnItsPage) {
    // 101 is one past the top of the accepted range of 1 to 100 that the message below names.
    dialog->TryCountEdit->setText("101");
    dialog->OkButton->click();
    ASSERT_EQ(bridge.Messages().size(), 1u);
    const platform::MessageBoxRequest message = bridge.Messages()[0];
    EXPECT_EQ(message.text, "Количество повторных попыток соединения должно быть от 1 до 100");
    EXPECT_EQ(message.caption, "OPTIONS");
    EXPECT_EQ(message.icon, platform::MessageIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    // The dialog switches to the page that holds the refused edit and puts the focus on that edit.
    EXPECT_EQ(dialog->PageControl1->currentWidget(), dialog->AutoDialTabSheet);
    EXPECT_EQ(dialog->focusWidget(), dialog->TryCountEdit);
    // A refusal saves nothing, not even the fields that were valid.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));
}

TEST_F(OptionsDialogTest, OkSavesWhatTheNextStartLoads) {
    // The combo box accepts a port name that is not in its list.
    dialog->PortNameComboBox->setEditText("COM12");
    dialog->ModemTimeOutEdit->setText("45");
    dialog->ReadCurDataIfModemCheckBox->setChecked(true);
    dialog->OnArchivatorCheckBox->setChecked(false);
    dialog->OkButton->click();
    EXPECT_TRUE(bridge.Messages().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The defaults are reloaded first, so every value checked below can only have come from the
    // saved file.
    LoadProgramSettings(TOptions());
    TOptions next;
    next.OpenIniFile(IniPath());
    LoadProgramSettings(next);
    EXPECT_EQ(RS232_PortName.Get(), "COM12");
    EXPECT_EQ(DialTimeOut, 45);
    EXPECT_TRUE(GlobalCurDataIfModemFlag);
    EXPECT_FALSE(OnArchivator);
    // A setting left untouched in the dialog is saved and loaded back with its default value.
    EXPECT_TRUE(OnOneDevice);
}

// The speed edit is read-only: a speed from the file that is no multiple of 2400 is not the
// person's to mend, so "Ok" keeps it and writes it back instead of refusing to save anything.
TEST_F(OptionsDialogTest, OkKeepsASpeedFromTheFileThatThePersonCannotEdit) {
    {
        // Binary mode keeps the "\r\n" line ends exactly as they are written. Options was opened
        // on this path in SetUp, before the file existed, and the load below still reads the
        // values written here.
        std::ofstream file(IniPath(), std::ios::binary);
        file << "[Options]\r\nRS232_Speed=1200\r\nDialMAXNum=3\r\n";
    }
    LoadProgramSettings(*Options);
    // The dialog is rebuilt after the load, replacing the one from SetUp, so that it shows the
    // speed taken from the file.
    dialog = std::make_unique<TOptionsDlg>(nullptr, std::vector<std::string>{"COM1"});
    dialog->show();
    EXPECT_EQ(dialog->Tev1SpeedEdit->text().toStdString(), "1200");
    dialog->TryCountEdit->setText("4");
    dialog->OkButton->click();
    // Google Test streams the message only when the check fails, so front() is read only when the
    // list holds at least one box.
    EXPECT_TRUE(bridge.Messages().empty()) << bridge.Messages().front().text;
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(RS232_Speed, 1200);
    TOptions saved;
    saved.OpenIniFile(IniPath());
    EXPECT_EQ(saved.ReadInteger("RS232_Speed", 0), 1200);
    // The file's DialMAXNum of 3 was replaced by the 4 typed into the dialog.
    EXPECT_EQ(saved.ReadInteger("DialMAXNum", 0), 4) << "the rest of the dialog is saved with it";
}

TEST_F(OptionsDialogTest, CancelTakesOverAndWritesNothing) {
    dialog->ModemTimeOutEdit->setText("45");
    dialog->OnOneDeviceCheckBox->setChecked(false);
    dialog->CancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
    // 200 is still the default value: "Cancel" applies none of the edits to the settings.
    EXPECT_EQ(DialTimeOut, 200);
    EXPECT_TRUE(OnOneDevice);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(IniPath())));
}

// The main window's "Другие настройки" opens the dialog modally and arranges its buttons
// after it, here with "Один прибор" switched off.
TEST(OptionsDialogFromMainWindow, TheButtonsFollowTheSavedSettings) {
    // This test has no fixture, so it resets the globals itself and builds its own folder, bridge
    // and window makers.
    InitMainGlobals();
    QTemporaryDir folder;
    RecordingUiBridge bridge;
    WindowRequests windows;
    ChildWindowMakers makers = windows.Makers();
    // Only the options dialog maker is real; the makers of every other child window are left as
    // the fakes.
    makers.optionsDialog = ShowOptionsDialog;
    TfrmMain main(folder.path() + "/", makers);
    main.show();
    EXPECT_FALSE(main.MainOptionsButton->isHidden());
    bool answered = false;
    // The timer fires only once the event loop is running inside the modal dialog opened by the
    // click below. A failed ASSERT here leaves only this lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TOptionsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->OnOneDeviceCheckBox->setChecked(false);
        dialog->OkButton->click();
        answered = true;
    });
    main.MainOptionsButton->click();
    // The flag is set only after the dialog has closed, so it shows that the click returned after
    // the dialog was answered.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(main.btnDirectConnect->isHidden());
    // With "Один прибор" switched off, the direct-connection button is hidden and the archivator
    // button moves up to y 12, the same position program_settings_test expects.
    EXPECT_EQ(main.btnArchivator->y(), 12);
    // Puts the global back to its default, because this test saved it switched off.
    OnOneDevice = true;
}
