#pragma once
// A push button whose caption wraps onto as many lines as the button's width needs, as the
// long captions of the main window's columns do.

#include <QPushButton>

class CaptionButton final : public QPushButton {
public:
    CaptionButton(const QString& caption, const QString& hint, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
