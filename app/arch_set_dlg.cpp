/*
 * Lays out the hour-archive dialog at fixed pixel positions. The constructor takes a serial line
 * for the archiver from the port manager, and the line is given back on close or destruction. The
 * first show schedules one reading. VeiwCurState reads the version word, reads the hour flag if
 * that version needs it, and copies the resulting view into the label and button. A click reads
 * the flag, writes its switched value and reads the state again. direction_ carries the view's
 * direction from the last reading to the next click.
 */
#include "app/arch_set_dlg.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "app/logic/archiver_switch_state.h"
#include "platform/ui_bridge.h"
#include "ports/port_manager.h"
#include "protocol/data_link.h"
#include "protocol/value_codings.h"
#include "reader/archiver_line.h"
#include "storage/global_settings.h"

QPointer<TArchSetDlg> ArchSetDlg;

TArchSetDlg::TArchSetDlg(QWidget* owner) : QDialog(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(302, 186);
    auto* group = new QGroupBox(QStringLiteral("Считывание архива часов"), this);
    group->setGeometry(10, 10, 282, 166);
    auto* caption = new QLabel(QStringLiteral("Текущее состояние: "), group);
    caption->setGeometry(12, 30, 130, 20);
    auto* bevel = new QFrame(group);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(146, 24, 124, 32);
    StateLabel = new QLabel(QStringLiteral("Ждите..."), bevel);
    StateLabel->setAlignment(Qt::AlignCenter);
    StateLabel->setGeometry(2, 2, 120, 28);
    ButtonChangeSatate = new QPushButton(QStringLiteral("Включить"), group);
    ButtonChangeSatate->setGeometry(76, 100, 130, 32);
    // The button stays off until a reading enables it, so nothing is written before the state is
    // known.
    ButtonChangeSatate->setEnabled(false);
    connect(ButtonChangeSatate, &QPushButton::clicked, this, &TArchSetDlg::ButtonChangeSatateClick);

    const ArchiverPortChoice choice = ChooseArchiverPort();
    // When there is no port manager or it gives no line, line_ stays null, and both the reading
    // and the click return at once.
    if (GlobalPortManager) line_ = GlobalPortManager->GetSerialPort(choice.portName, RS232_Speed, false);
    if (line_) line_->Open(choice.portName);
}

TArchSetDlg::~TArchSetDlg() { GiveBackLine(); }

// Called from closeEvent and from the destructor. Because line_ is nulled, the second call does
// nothing and the port is released only once.
void TArchSetDlg::GiveBackLine() {
    if (line_ && GlobalPortManager) GlobalPortManager->ReleasePort(line_);
    line_ = nullptr;
}

void TArchSetDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (stateRead_) return;
    stateRead_ = true;
    // Read once the dialog is painted, so the user sees "Ждите..." meanwhile.
    QTimer::singleShot(0, this, [this] {
        // The reading that follows runs in this same call on the GUI thread. Without a forced
        // repaint, the label would not be drawn until the reading ends.
        repaint();
        VeiwCurState();
    });
}

void TArchSetDlg::VeiwCurState() {
    // On a line error the dialog keeps its waiting label and its disabled button.
    if (!line_ || line_->GetError() != 0) return;
    std::array<uint8_t, 2> versionBytes{};
    if (!GetData(line_, kArchiverVersionType, kArchiverVersionAddress, kArchiverVersionCell, 2, versionBytes)) {
        StateLabel->setText(QStringLiteral("Ошибка"));
        return;
    }
    // The two bytes are decoded as one 16-bit integer, which is the archiver's version.
    const unsigned version = static_cast<unsigned>(DecodeDeviceValue(LoadDeviceRaw(versionBytes.data(), versionBytes.size()), kFormatInt16));
    setWindowTitle(QString::fromStdString(ArchiverVersionCaption(version)));
    ArchiverSwitchView view = ArchiverSwitchFor(version);
    // For an old archiver, the message is shown and the label and button stay as constructed.
    if (view.oldVersion) {
        platform::ShowMessage(kOldArchiverText, kOldArchiverCaption, platform::MessageIcon::Information);
        return;
    }
    if (view.needsFlag) {
        std::array<uint8_t, 1> flag{};
        // A failed flag read leaves the widgets unchanged.
        if (!GetData(line_, kHourFlagType, kHourFlagAddress, kHourFlagCell, 1, flag)) return;
        // The second lookup, with the flag byte, gives the texts for the archiver's actual state.
        view = ArchiverSwitchFor(version, flag[0]);
    }
    StateLabel->setText(QString::fromStdString(view.stateText));
    ButtonChangeSatate->setText(QString::fromStdString(view.buttonText));
    ButtonChangeSatate->setEnabled(view.buttonEnabled);
    // Kept so that the next click switches the way this reading offered.
    direction_ = view.direction;
    StateLabel->show();
}

void TArchSetDlg::ButtonChangeSatateClick() {
    if (!line_) return;
    std::array<uint8_t, 1> flag{};
    // The flag is read fresh before the write. The switched value is therefore based on the
    // device's present flag, not the one seen at the last reading.
    if (!GetData(line_, kHourFlagType, kHourFlagAddress, kHourFlagCell, 1, flag)) return;
    // What the archiver makes of the write shows in the state read next.
    SetDataValue(line_, kHourFlagType, kHourFlagAddress, kHourFlagCell, SwitchedFlag(flag[0], direction_), 1);
    VeiwCurState();
}

void TArchSetDlg::closeEvent(QCloseEvent* event) {
    GiveBackLine();
    QDialog::closeEvent(event);
}

void ShowArchiverSwitch(QWidget* owner) {
    // With WA_DeleteOnClose the dialog is deleted after it closes, and ArchSetDlg then reads null.
    // exec() returns only once the dialog is closed.
    ArchSetDlg = new TArchSetDlg(owner);
    ArchSetDlg->exec();
}
