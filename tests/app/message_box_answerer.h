#pragma once
// For window tests that meet the program's real message boxes: while it lives, it looks for a
// modal message box every 10 ms, lets the test see it, and accepts it, as a person pressing its
// default button would.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<void(const QMessageBox&)> seen = {}) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, seen = std::move(seen)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            ++answered_;
            lastText_ = box->text();
            if (seen) seen(*box);
            box->accept();
        });
        timer_.start();
    }

    int Answered() const { return answered_; }
    // The text of the last box answered; empty while none came.
    const QString& LastText() const { return lastText_; }

private:
    QTimer timer_;
    int answered_ = 0;
    QString lastText_;
};
