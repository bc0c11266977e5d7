#pragma once
// The wait box shown while the program shuts down: a small borderless box in the middle of
// its owner that keeps the focus until it is closed, and frees itself when it closes. The
// person waits: a close from outside (a window manager's, alt+F4) is not taken, only the
// shutdown's own Dismiss closes it.

#include <QWidget>

class TDelayForm final : public QWidget {
public:
    explicit TDelayForm(QWidget* owner);

    bool KeepsFocus() const { return keepFocus_; }
    // The shutdown is done with the box: it closes and frees itself.
    void Dismiss();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool keepFocus_ = true;
    bool dismissed_ = false;
};
