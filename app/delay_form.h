#pragma once
// The wait box shown while the program shuts down: a small borderless box in the middle of
// its owner that keeps the focus until it is closed, and frees itself when it closes.

#include <QWidget>

class TDelayForm final : public QWidget {
public:
    explicit TDelayForm(QWidget* owner);

    bool KeepsFocus() const { return keepFocus_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool keepFocus_ = true;
};
