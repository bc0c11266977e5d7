// Draws the main window's header picture and the About box's picture and saves them as JPEG
// files in the folder given (app/resources). Run it again only to change the pictures.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

// A round dial with a scale and a needle: a heat meter's gauge.
void DrawGauge(QPainter& painter, const QPointF& centre, double radius) {
    QRadialGradient face(centre, radius);
    face.setColorAt(0.0, QColor(255, 255, 255));
    face.setColorAt(1.0, QColor(200, 210, 240));
    painter.setPen(QPen(QColor(20, 30, 90), radius * 0.08));
    painter.setBrush(face);
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(QColor(20, 30, 90), radius * 0.04));
    // Eleven marks, 0 to 10, each at angle π(1.25 − 0.15·mark): mark 0 sits at 225°, mark 5 at 90°
    // (straight up) and mark 10 at −45°, a 270° sweep. The y term is subtracted because image y
    // grows downward. Each mark runs from 0.70 to 0.85 of the radius.
    for (int mark = 0; mark <= 10; ++mark) {
        const double angle = M_PI * (1.25 - 1.5 * mark / 10.0);
        const QPointF outer(centre.x() + radius * 0.85 * std::cos(angle), centre.y() - radius * 0.85 * std::sin(angle));
        const QPointF inner(centre.x() + radius * 0.70 * std::cos(angle), centre.y() - radius * 0.70 * std::sin(angle));
        painter.drawLine(inner, outer);
    }
    // 0.4π is 72°, between mark 5 (90°) and mark 6 (63°), so the needle rests just short of mark
    // 6.
    const double needle = M_PI * 0.4;
    painter.setPen(QPen(QColor(220, 40, 30), radius * 0.07, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, QPointF(centre.x() + radius * 0.65 * std::cos(needle),
                                     centre.y() - radius * 0.65 * std::sin(needle)));
    // The hub is drawn after the needle so that it covers the needle's base at the centre.
    painter.setBrush(QColor(20, 30, 90));
    painter.drawEllipse(centre, radius * 0.1, radius * 0.1);
}

QImage Header() {
    QImage image(774, 92, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, image.width(), 0);
    sky.setColorAt(0.0, QColor(0, 0, 128));
    sky.setColorAt(0.6, QColor(40, 70, 190));
    sky.setColorAt(1.0, QColor(120, 150, 255));
    painter.fillRect(image.rect(), sky);
    // Radius 36 about y 46 keeps the dial inside the 92-pixel height, with 10 pixels to spare at
    // top and bottom.
    DrawGauge(painter, QPointF(50, 46), 36);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    // The title is drawn twice: first dark, 3 pixels right and down, then white on top, so the
    // dark copy shows as a shadow.
    painter.setPen(QColor(0, 0, 40));
    painter.drawText(QRect(104, 6, 660, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Лорвеникс"));
    painter.setPen(Qt::white);
    painter.drawText(QRect(101, 3, 660, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Лорвеникс"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(17);
    painter.setFont(subtitle);
    painter.setPen(QColor(220, 230, 255));
    painter.drawText(QRect(104, 56, 660, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Сбор архивов теплосчётчиков Кернум"));
    return image;
}

QImage About() {
    QImage image(105, 105, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, image.height());
    back.setColorAt(0.0, QColor(40, 70, 190));
    back.setColorAt(1.0, QColor(0, 0, 128));
    painter.fillRect(image.rect(), back);
    // Radius 44 about the centre of the 105-pixel square leaves a margin of 8.5 pixels on every
    // side.
    DrawGauge(painter, QPointF(52.5, 52.5), 44);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 when a picture cannot be saved, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // QFont and text drawing need a QGuiApplication to exist, even though no window is shown.
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    // The && stops early: when the header cannot be saved, the About picture is neither drawn nor
    // written.
    const bool saved = Header().save(folder + "header.jpg", "JPEG", 90) && About().save(folder + "about.jpg", "JPEG", 90);
    if (!saved) std::fprintf(stderr, "cannot write the pictures to %s\n", argv[1]);
    return saved ? 0 : 1;
}
