/*
 * Draws one 32-pixel frame: a ring, green from kConnectedFrame on and blue before it, with an
 * orange 90-degree arc whose start turns with the frame.
 */
#include "app/connection_picture.h"

#include <QPainter>
#include <QPixmap>

#include "app/logic/modem_watch.h"

QIcon ConnectionPicture(int frame) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool connected = frame >= kConnectedFrame;
    painter.setPen(QPen(connected ? QColor(0, 140, 0) : QColor(0, 0, 160), 3));
    painter.drawEllipse(QRect(4, 4, 24, 24));
    // Frame 40 gives step 3 with span 60, so the arc starts at -180 degrees. Qt measures arc
    // angles in sixteenths of a degree.
    const int step = frame >= 37 ? (frame - 37) % 6 : frame % 36;
    const int span = frame >= 37 ? 60 : 10;
    painter.setPen(QPen(QColor(255, 120, 0), 4));
    painter.drawArc(QRect(4, 4, 24, 24), -step * span * 16, 90 * 16);
    return QIcon(pixmap);
}
