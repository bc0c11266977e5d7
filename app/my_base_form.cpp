#include "app/my_base_form.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>

#include "app/frm_main.h"
#include "app/no_move_sub_window.h"

MyBaseForm::MyBaseForm(MyBaseForm* parentForm) : QMainWindow(nullptr), parentForm_(parentForm) {
    if (!frmMain) {
        // No working area to live in: a window of its own that still frees itself on close.
        setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    frame_ = new NoMoveSubWindow;
    frame_->setWidget(this);
    frmMain->ChildArea()->addSubWindow(frame_);
    // A fixed frame without system buttons: every child window closes through its own buttons,
    // its opener or the program's shutdown.
    frame_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const int margin = 4;
    frame_->Pin(QRect(0, 0, frmMain->width() - margin,
                      frmMain->height() - frmMain->statusBar()->height() - margin));
}

MyBaseForm::MyBaseForm(MainWindowTag) : QMainWindow(nullptr) {}

void MyBaseForm::ChildClosed(MyBaseForm*, int) {}

void MyBaseForm::CancelWork() {}

bool MyBaseForm::AnswerCloseAhead() { return true; }

void MyBaseForm::ForgetCloseAnswer() {}

void MyBaseForm::ShowForm() {
    if (frame_) {
        frame_->show();
        frame_->setFocus();
    } else {
        show();
    }
}

bool MyBaseForm::CloseForm() { return frame_ ? frame_->close() : close(); }

void MyBaseForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted() || closed_) return;
    closed_ = true;
    // Closed from inside, the window takes its frame along; closed from its frame, this is
    // the frame's own close and returns at once.
    if (frame_) frame_->close();
    emit Closed(result_);
    if (parentForm_ && !parentForm_->IsClosed()) parentForm_->ChildClosed(this, 0);
}
