#pragma once
// The About box: the program's picture, name, version and maker, and an "Ok" button.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

class TAboutBox final : public QDialog {
public:
    explicit TAboutBox(QWidget* owner);

    QLabel* Image1;
    QLabel* sLabelFX1;  // the program's name
    QLabel* sLabel2;    // version
    QLabel* sLabel3;    // maker
    QPushButton* Button1;

private:
    void Button1Click();
};

// The box on show, null when none is.
extern QPointer<TAboutBox> AboutBox;
