#include "app/no_move_sub_window.h"

#include <QMoveEvent>

NoMoveSubWindow::NoMoveSubWindow() { setAttribute(Qt::WA_DeleteOnClose); }

void NoMoveSubWindow::Pin(const QRect& geometry) {
    pinned_ = geometry.topLeft();
    setGeometry(geometry);
}

void NoMoveSubWindow::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    // A maximised or minimised frame is placed by the working area, not by the user.
    if (isMaximized() || isMinimized()) return;
    if (event->pos() != pinned_) move(pinned_);
}
