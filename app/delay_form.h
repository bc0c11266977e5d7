#pragma once
// The wait box shown while the program shuts down: a small borderless box in the middle of
// its owner that keeps the focus until it is closed, and frees itself when it closes. The
// person waits: a close from outside (a window manager's, alt+F4) is not taken, only the
// shutdown's own Dismiss closes it.

#include <QPointer>
#include <QWidget>
#include <chrono>

class QEventLoop;

class TDelayForm final : public QWidget {
public:
    explicit TDelayForm(QWidget* owner);

    bool KeepsFocus() const { return keepFocus_; }
    // Shows the box and returns once it has been drawn, or the limit has passed. What follows may
    // hold this thread for seconds (a modem's hang-up), and a box that is shown but not yet drawn
    // would leave the screen as it was: the question just answered still on it, no "ЖДИТЕ...".
    void ShowDrawn(std::chrono::milliseconds limit);
    // The shutdown is done with the box: it closes and frees itself.
    void Dismiss();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keepFocus_ = true;
    bool dismissed_ = false;
    bool drawn_ = false;
    QPointer<QEventLoop> waitingToBeDrawn_;
};
