#pragma once
// The About box: the program's picture, name, version and maker, and an "Ok" button.

#include <QDialog>
#include <QPointer>
#include <functional>

class QColor;
class QLabel;
class QPushButton;

class TAboutBox final : public QDialog {
public:
    // setOpenerLabelColour paints the label the box was opened from; "Ok" turns it white again.
    TAboutBox(QWidget* owner, std::function<void(const QColor&)> setOpenerLabelColour);

    QLabel* Image1;
    QLabel* sLabelFX1;  // the program's name
    QLabel* sLabel2;    // version
    QLabel* sLabel3;    // maker
    QPushButton* Button1;

private:
    void Button1Click();

    std::function<void(const QColor&)> setOpenerLabelColour_;
};

// The box on show, null when none is.
extern QPointer<TAboutBox> AboutBox;
