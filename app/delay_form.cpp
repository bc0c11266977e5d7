/*
 * A borderless wait box, centred on its owner, that shows a bold label. ShowDrawn runs a local
 * event loop until the first paint or the time limit, whichever comes first. While keepFocus_
 * holds, the box takes the focus back when it loses it. Closes are refused until Dismiss sets
 * dismissed_.
 */
#include "app/delay_form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TDelayForm::TDelayForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size(277, 81);
    setFixedSize(size);
    auto* text = new QLabel(QStringLiteral("ЖДИТЕ..."), this);
    QFont font = text->font();
    font.setBold(true);
    font.setPixelSize(16);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    if (owner) {
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        // Integer centring: an owner 800 wide at x=100 gives 100+400-138=362.
        move(origin.x() + owner->width() / 2 - size.width() / 2,
             origin.y() + owner->height() / 2 - size.height() / 2);
    }
}

void TDelayForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && keepFocus_ && isVisible() && !isActiveWindow())
        activateWindow();
}

void TDelayForm::ShowDrawn(std::chrono::milliseconds limit) {
    show();
    if (drawn_) return;
    QEventLoop loop;
    // The QPointer nulls once the stack loop is gone, so later paints quit nothing.
    waitingToBeDrawn_ = &loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
}

void TDelayForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    drawn_ = true;
    // The loop ends once the whole box, its text too, has been painted and put on the screen.
    if (waitingToBeDrawn_) waitingToBeDrawn_->quit();
}

void TDelayForm::Dismiss() {
    dismissed_ = true;
    close();
}

void TDelayForm::closeEvent(QCloseEvent* event) {
    if (!dismissed_) {
        event->ignore();
        return;
    }
    // Cleared so that changeEvent no longer reactivates a box that is closing.
    keepFocus_ = false;
    QWidget::closeEvent(event);
}
