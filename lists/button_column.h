#pragma once
// What the list windows and the entry editors share in their buttons: a button whose hint shows
// both beside the pointer and in the status bar, the window body of a list with its column of
// buttons on the right, and the editors' "Ok" and "Отмена" at the foot.

class QBoxLayout;
class QHBoxLayout;
class QMainWindow;
class QPushButton;
class QVBoxLayout;
class QWidget;

QPushButton* HintedButton(const char* caption, const char* hint);

// The buttons side by side, as a row in a column.
QHBoxLayout* ButtonRow(QPushButton* left, QPushButton* right);

// The window's body: the list on the left taking the spare width, the column on the right with
// `close` at its foot.
void SetListWithColumn(QMainWindow* window, QWidget* list, QVBoxLayout* column, QPushButton* close);

// The editors' buttons: "Ok" and "       Отмена", neither taking Enter for itself, so that Enter
// moves between the fields; the row puts them at the right.
struct EditorButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;
};
EditorButtons MakeEditorButtons();
