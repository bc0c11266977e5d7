/*
 * Builds the About dialog: a picture on the left beside a column of three labels, an "Ok" button
 * centred below, and the whole box centred on the primary screen. The constructor keeps the
 * opener's colour callback, and "Ok" calls it with white before accepting. The title-bar close
 * button does not call it. AboutBox is a QPointer, so it reads null once the dialog object is
 * destroyed.
 */
#include "app/about_box.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QPointer<TAboutBox> AboutBox;

TAboutBox::TAboutBox(QWidget* owner, std::function<void(const QColor&)> setOpenerLabelColour)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      setOpenerLabelColour_(std::move(setOpenerLabelColour)) {
    setWindowTitle(QStringLiteral("О программе"));
    // The size is fixed, so the layout below cannot enlarge the box. All texts must fit in 339 by
    // 213, which is why the longest label wraps.
    setFixedSize(339, 213);

    Image1 = new QLabel;
    Image1->setFixedSize(105, 105);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/about.jpg")));
    // The picture is scaled into the 105-pixel square, whatever its own size.
    Image1->setScaledContents(true);

    sLabelFX1 = new QLabel(QStringLiteral("Лорвеникс"));
    QFont titleFont = sLabelFX1->font();
    titleFont.setPixelSize(30);
    titleFont.setBold(true);
    sLabelFX1->setFont(titleFont);
    // The effect is parented to the label, so it is deleted with the label.
    auto* shadow = new QGraphicsDropShadowEffect(sLabelFX1);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(4);
    sLabelFX1->setGraphicsEffect(shadow);
    sLabel2 = new QLabel(QStringLiteral("Версия 1.0 для Linux"));
    sLabel3 = new QLabel(QStringLiteral("Сбор архивов теплосчётчиков Кернум"));
    sLabel3->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(sLabelFX1);
    texts->addWidget(sLabel2);
    texts->addWidget(sLabel3);
    texts->addStretch();
    auto* upperPanel = new QHBoxLayout;
    upperPanel->addWidget(Image1, 0, Qt::AlignTop);
    // Stretch factor 1 gives the text column all the width the picture does not take.
    upperPanel->addLayout(texts, 1);

    Button1 = new QPushButton(QStringLiteral("Ok"));
    // As the default button, it is pressed by Enter.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TAboutBox::Button1Click);
    auto* bottomPanel = new QHBoxLayout;
    bottomPanel->addStretch();
    bottomPanel->addWidget(Button1);
    bottomPanel->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upperPanel, 1);
    layout->addLayout(bottomPanel);

    // With no primary screen, the window system places the box. On a 1920×1080 screen at the
    // origin, the box goes to x = (1920-339)/2 = 790 and y = (1080-213)/2 = 433.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
    }
}

void TAboutBox::Button1Click() {
    // The opener's label is turned white before accept() closes the box.
    setOpenerLabelColour_(Qt::white);
    accept();
}
