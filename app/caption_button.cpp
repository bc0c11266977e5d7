/*
 * Paints a standard push button without its text, then draws the caption itself inside a 4-pixel
 * margin, centred and word-wrapped, in the palette's button-text colour for the enabled or
 * disabled state.
 */
#include "app/caption_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CaptionButton::CaptionButton(const QString& caption, const QString& hint, QWidget* parent)
    : QPushButton(caption, parent) {
    setStatusTip(hint);
    setFocusPolicy(Qt::TabFocus);
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Clearing the text makes the style draw only the bevel, so the caption does not also appear
    // on one line.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const int margin = 4;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, text());
}
