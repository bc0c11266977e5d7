#pragma once
// The device entry editor: a modal dialog in which the user enters a new device of the device
// or current-data list, or changes one. "Ok" leaves a complete, checked device entry in the
// entry it was given (see lists/logic/phone_edit_form.h) and closes with the accepted result;
// "Отмена" leaves the entry as it was. The connection kind of an existing device is fixed.

#include <QDialog>

#include "lists/logic/phone_edit_form.h"
#include "storage/options_file.h"

class AvailabilityHours;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPhoneEdit final : public QDialog {
    Q_OBJECT
public:
    // What the editor offers: the machine's serial ports, the operators and the groups.
    struct Choices {
        StringList serialPorts;
        StringList operators;
        StringList groups;
    };
    // The choices from the settings file and the machine.
    static Choices LoadChoices();

    TfrmPhoneEdit(QWidget* owner, bool isNew, FieldList* entry, Choices choices);
    TfrmPhoneEdit(QWidget* owner, bool isNew, FieldList* entry);

    void OkButtonClick();
    void CancelButtonClick();
    int Kind() const { return kind_; }

    QGroupBox* TypeSelectGroup;
    QButtonGroup* TypeSelectButtons;
    QLabel* NumberLabel;
    QLineEdit* DialNumEdit;
    QLabel* LabelPort;
    QComboBox* PortNameComboBox;
    QLineEdit* MaskPortNum;
    QLabel* DiviceCountLbl;
    QLineEdit* GateNumberEdit;
    QLabel* Label2;
    QLineEdit* CommentEdit;
    AvailabilityHours* Hours;
    QLabel* Label1;
    QComboBox* DeviceTypeComboBox;
    QLabel* Label4;
    QComboBox* GroupComboBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BindKeys();
    void TypeSelectGroupClick(int kind);
    void FormActivate();
    void GateNumberEditExit();
    PhoneEditForm Read() const;
    QWidget* Control(PhoneEditControl control) const;

    FieldList* entry_;
    bool isNew_;
    int kind_ = kDirectDevice;
    bool activated_ = false;
    Choices choices_;
};
