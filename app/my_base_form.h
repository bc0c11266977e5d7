#pragma once
// The base of the main window and of every child window. A child window lives in the main
// window's working area, filling it, and cannot be moved; it frees itself when it closes and
// then tells the window that opened it, exactly once, and only while that window is still
// there and open. Every window can be asked to stop its work (CancelWork), which closing the
// program relies on.

#include <QMainWindow>
#include <QPointer>

#include "app/no_move_sub_window.h"

// The result a window's work ends with when it succeeded.
constexpr int kResultOk = 1;

class MyBaseForm : public QMainWindow {
    Q_OBJECT
public:
    // A child window opened by parentForm (which may be null).
    explicit MyBaseForm(MyBaseForm* parentForm);

    // A window that this one opened is closing.
    virtual void ChildClosed(MyBaseForm* child, int result);
    // Stops this window's work or closes it.
    virtual void CancelWork();
    // The program is about to close: the window's own question of its close (a changed list:
    // save it?) is asked now, before any work is stopped, and what the answer says is done.
    // False when the person keeps the window open. The answer holds for the close that follows,
    // and the window takes no input until then, or until ForgetCloseAnswer.
    virtual bool AnswerCloseAhead();
    // The program's close was given up: the window is the person's again, and a later close
    // asks its question anew.
    virtual void ForgetCloseAnswer();

    // The opener, or null once it is gone.
    MyBaseForm* ParentForm() const { return parentForm_; }
    // The child window's frame in the working area; null for the main window.
    NoMoveSubWindow* Frame() const { return frame_; }
    void ShowForm();
    // Closes the window together with its frame; false when the window refused.
    bool CloseForm();

    // What the window's work came to, read when it has closed; 1 is a success.
    int Result() const { return result_; }
    void SetResult(int result) { result_ = result; }
    bool IsClosed() const { return closed_; }

signals:
    void Closed(int result);

protected:
    struct MainWindowTag {};
    // The main window: a window of its own on the desktop, opened by nobody.
    explicit MyBaseForm(MainWindowTag);

    // Derived windows that refuse a close ignore the event and do not call this; those that
    // accept call it last.
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<MyBaseForm> parentForm_;
    QPointer<NoMoveSubWindow> frame_;
    int result_ = 0;
    bool closed_ = false;
};
