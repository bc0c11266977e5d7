#pragma once
// What the device and modem editors share on screen: the frame of a modal editor, the
// availability hours with their two choices, and the keyboard rules (Enter moves on, a control
// that must not take the focus passes it on).

#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "lists/logic/entry_editing.h"

class QLabel;
class QLineEdit;
class QRadioButton;

// A fixed border, a title without system buttons, centred on the main window.
void MakeEditorFrame(QDialog* dialog);
// Centres the editor again after a change of its connection kind has shown or hidden controls
// and so changed its size.
void KeepEditorCentred(QDialog* dialog);

class AvailabilityHours final : public QWidget {
    Q_OBJECT
public:
    AvailabilityHours();

    // Shows the hours, choosing "Доступен круглосуточно" for the whole day.
    void Show(const EntryHours& hours);

    QRadioButton* AllTimeRadioButton;
    QRadioButton* IntervalTimeRadioButton;
    QLabel* BeginLabel;
    QLabel* EndLabel;
    QLineEdit* HourIntervalBegEdit;
    QLineEdit* HourIntervalEndEdit;

private:
    // The whole day: the hour edits are disabled and show 0 and 24; else they are enabled.
    void IntervalTimeRadioButtonClick();
};

class KeyFocusRules final : public QObject {
public:
    explicit KeyFocusRules(QObject* parent);

    // Enter in `from` moves the focus to `to`; the key goes no further.
    void EnterMovesTo(QWidget* from, QWidget* to);
    // When `from` takes the focus while `when` holds, the focus moves on to `to`.
    void PassFocus(QWidget* from, QWidget* to, std::function<bool()> when);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pass {
        QWidget* to;
        std::function<bool()> when;
    };
    std::map<QObject*, QWidget*> enterMoves_;
    std::map<QObject*, Pass> passes_;
};

// Calls `left` with the widget the focus leaves when it moves to another control of the dialog
// that is not one of `quiet` (the buttons, which check for themselves or discard).
void WhenFocusLeaves(QDialog* dialog, std::vector<QWidget*> watched, std::vector<QWidget*> quiet,
                     std::function<void(QWidget*)> left);
