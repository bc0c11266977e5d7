#pragma once
// The settings dialog: five pages of the program settings, "Ok" to check, take over and save
// them (see app/logic/options_form.h), "Отмена" to leave everything as it was. It is modal,
// stays on top and frees itself when it closes.

#include <QDialog>
#include <string>
#include <vector>

#include "app/logic/options_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TOptionsDlg final : public QDialog {
    Q_OBJECT
public:
    // The controls show the current settings; serialPorts are offered for the archiver's port.
    TOptionsDlg(QWidget* owner, const std::vector<std::string>& serialPorts);

    void OkButtonClick();
    void CancelButtonClick();

    QTabWidget* PageControl1;
    QWidget* MainButtonsOnOffTabSheet;
    QWidget* ConnectTabSheet;
    QWidget* ModemTabSheet;
    QWidget* Tev1TabSheet;
    QWidget* AutoDialTabSheet;
    QCheckBox* OnOneDeviceCheckBox;
    QCheckBox* OnArchivatorCheckBox;
    QCheckBox* OnDialListCheckBox;
    QCheckBox* OnCurrentDataListCheckBox;
    QCheckBox* RTS_CTC_CheckBox;
    QCheckBox* ReadHourArchCheckBox;
    QCheckBox* ReadCurDataIfModemCheckBox;
    QLineEdit* ModemTimeOutEdit;
    QLineEdit* Tev1SpeedEdit;
    QComboBox* PortNameComboBox;
    QLineEdit* MaxConnectionsEdit;
    QLineEdit* TryCountEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void BuildPages();
    void Fill(const OptionsForm& form, const std::vector<std::string>& serialPorts);
    OptionsForm Read() const;
    // The control a refusal names, on its page, with the focus.
    void FocusOn(OptionsControl control);
};

// Opens the dialog modally over owner, with the machine's serial ports; returns when it closed.
void ShowOptionsDialog(QWidget* owner);
