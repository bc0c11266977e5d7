#pragma once
// The frame of a child window in the main window's working area. The user cannot move it:
// whatever moves it, its position goes straight back, while its size may still change.

#include <QMdiSubWindow>

class NoMoveSubWindow final : public QMdiSubWindow {
public:
    NoMoveSubWindow();

    // Places the frame; from then on this is where it stays.
    void Pin(const QRect& geometry);

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    QPoint pinned_;
};
