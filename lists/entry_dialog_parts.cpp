/*
 * Holds the modal editors' frame and centring, the availability-hours widget and the keyboard
 * rules. KeyFocusRules keeps two maps keyed by the watched widget and acts from its event filter.
 * WhenFocusLeaves listens to the application's focus changes for as long as the dialog lives.
 */
#include "lists/entry_dialog_parts.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "app/frm_main.h"

namespace {

// Two characters are enough for any hour from 0 to 24.
constexpr int kHourDigits = 2;

bool Holds(const std::vector<QWidget*>& widgets, QWidget* widget) {
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

}  // namespace

void MakeEditorFrame(QDialog* dialog) {
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
    // maximise buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // With SetFixedSize the dialog takes its layout's size hint, and the user cannot resize it.
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    dialog->adjustSize();
    KeepEditorCentred(dialog);
}

void KeepEditorCentred(QDialog* dialog) {
    // The fixed size follows the controls shown; taken at once, not at the next layout pass.
    dialog->layout()->activate();
    // Without a main window the dialog stays where it is. For example, a main frame at x 100 and
    // 800 wide, with a dialog 300 wide, gives x = 100 + 250 = 350.
    if (!frmMain) return;
    const QRect area = frmMain->frameGeometry();
    dialog->move(area.x() + (area.width() - dialog->width()) / 2,
                 area.y() + (area.height() - dialog->height()) / 2);
}

AvailabilityHours::AvailabilityHours() {
    AllTimeRadioButton = new QRadioButton(QStringLiteral("Доступен круглосуточно"));
    IntervalTimeRadioButton = new QRadioButton(QStringLiteral("Доступен в интервале (часы)"));
    BeginLabel = new QLabel(QStringLiteral("с"));
    EndLabel = new QLabel(QStringLiteral("до"));
    HourIntervalBegEdit = new QLineEdit;
    HourIntervalEndEdit = new QLineEdit;
    for (QLineEdit* edit : {HourIntervalBegEdit, HourIntervalEndEdit}) {
        edit->setMaxLength(kHourDigits);
        edit->setFixedWidth(40);
    }
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the all-day choice across all five columns; row 1 holds the interval choice,
    // then "с", the begin edit, "до" and the end edit.
    layout->addWidget(AllTimeRadioButton, 0, 0, 1, 5);
    layout->addWidget(IntervalTimeRadioButton, 1, 0);
    layout->addWidget(BeginLabel, 1, 1);
    layout->addWidget(HourIntervalBegEdit, 1, 2);
    layout->addWidget(EndLabel, 1, 3);
    layout->addWidget(HourIntervalEndEdit, 1, 4);
    // Only the all-day button is connected. The two radio buttons share a parent and so exclude
    // each other, and every switch toggles the all-day one.
    connect(AllTimeRadioButton, &QRadioButton::toggled, this, &AvailabilityHours::IntervalTimeRadioButtonClick);
    AllTimeRadioButton->setChecked(true);
    IntervalTimeRadioButtonClick();
}

void AvailabilityHours::IntervalTimeRadioButtonClick() {
    const bool interval = !AllTimeRadioButton->isChecked();
    for (QWidget* widget : std::initializer_list<QWidget*>{BeginLabel, EndLabel, HourIntervalBegEdit, HourIntervalEndEdit})
        widget->setEnabled(interval);
    if (interval) return;
    HourIntervalBegEdit->setText(QStringLiteral("0"));
    HourIntervalEndEdit->setText(QStringLiteral("24"));
}

void AvailabilityHours::Show(const EntryHours& hours) {
    (hours.AllDay() ? AllTimeRadioButton : IntervalTimeRadioButton)->setChecked(true);
    HourIntervalBegEdit->setText(QString::number(hours.begin));
    HourIntervalEndEdit->setText(QString::number(hours.end));
}

KeyFocusRules::KeyFocusRules(QObject* parent) : QObject(parent) {}

void KeyFocusRules::EnterMovesTo(QWidget* from, QWidget* to) {
    // A second call for the same `from` replaces its target.
    enterMoves_[from] = to;
    from->installEventFilter(this);
}

void KeyFocusRules::PassFocus(QWidget* from, QWidget* to, std::function<bool()> when) {
    passes_[from] = {to, std::move(when)};
    from->installEventFilter(this);
}

bool KeyFocusRules::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto move = enterMoves_.find(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && move != enterMoves_.end()) {
            move->second->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so the dialog never sees this Enter.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto pass = passes_.find(watched);
        if (pass != passes_.end() && pass->second.when()) pass->second.to->setFocus(Qt::TabFocusReason);
    }
    return QObject::eventFilter(watched, event);
}

void WhenFocusLeaves(QDialog* dialog, std::vector<QWidget*> watched, std::vector<QWidget*> quiet,
                     std::function<void(QWidget*)> left) {
    QObject::connect(qApp, &QApplication::focusChanged, dialog, [=](QWidget* old, QWidget* now) {
        // Ignored when the focus leaves or arrives from outside the application, lands outside the
        // dialog, comes from an unwatched widget, or goes to a quiet one. With the dialog as
        // context, the connection ends when the dialog is destroyed.
        if (!old || !now || !dialog->isAncestorOf(now) || !Holds(watched, old) || Holds(quiet, now)) return;
        left(old);
    });
}
