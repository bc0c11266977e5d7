#pragma once
// The modem entry editor: a modal dialog in which the user enters a new modem of the pool or
// changes one. "Ok" leaves a complete, checked modem entry in the entry it was given (see
// lists/logic/modem_edit_form.h) and closes with the accepted result; "Отмена" leaves the
// entry as it was. How an existing modem is attached is fixed.

#include <QDialog>

#include "lists/logic/modem_edit_form.h"
#include "storage/options_file.h"

class AvailabilityHours;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmModemListEdit final : public QDialog {
    Q_OBJECT
public:
    // What the editor offers: the machine's serial ports and the operators.
    struct Choices {
        StringList serialPorts;
        StringList operators;
    };
    static Choices LoadChoices();

    TfrmModemListEdit(QWidget* owner, bool isNew, FieldList* entry, Choices choices);
    TfrmModemListEdit(QWidget* owner, bool isNew, FieldList* entry);

    void OkButtonClick();
    void CancelButtonClick();
    int Kind() const { return kind_; }
    // The marks of the operator list, "Все" first.
    std::vector<bool> OperatorMarks() const;

    QGroupBox* TypeSelectGroup;
    QButtonGroup* TypeSelectButtons;
    QLabel* NumberLabel;
    QLineEdit* DialNumEdit;
    QLabel* LabelPort;
    QComboBox* PortNameComboBox;
    QLineEdit* MaskPortNum;
    QLabel* SpeedLabel;
    QLineEdit* SpeedEdit;
    QCheckBox* RTS_CTC_CheckBox;
    QLabel* Label2;
    QLineEdit* CommentEdit;
    QLabel* sLabel5;
    QLineEdit* ModemInitStringEdit;
    QGroupBox* DialTypeRadioGroup;
    QButtonGroup* DialTypeButtons;  // 0 "Импульс", 1 "Тон"
    AvailabilityHours* Hours;
    QLabel* sLabel2;
    QListWidget* OperatorsCheckListBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildOperators();
    void BindKeys();
    void TypeSelectGroupClick(int item);
    void OperatorsCheckListBoxClickCheck(QListWidgetItem* item);
    void SetOperatorMarks(const std::vector<bool>& marks);
    void FormActivate();
    ModemEditForm Read() const;
    QWidget* Control(ModemEditControl control) const;

    FieldList* entry_;
    bool isNew_;
    int kind_ = kSerialModem;
    bool activated_ = false;
    Choices choices_;
};
