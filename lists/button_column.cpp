/*
 * Builds the shared button pieces: a button with a hint, a row of two buttons, a list window's
 * body with its button column on the right, and the editors' Ok and cancel row. Each button and
 * layout is created without a parent, and the caller places it.
 */
#include "lists/button_column.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* HintedButton(const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    return button;
}

QHBoxLayout* ButtonRow(QPushButton* left, QPushButton* right) {
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(right);
    return row;
}

void SetListWithColumn(QMainWindow* window, QWidget* list, QVBoxLayout* column, QPushButton* close) {
    // The stretch goes in before `close`, so `close` sits at the foot of the column, below the
    // caller's buttons.
    column->addStretch();
    column->addWidget(close);
    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->addWidget(list, 1);
    layout->addLayout(column);
    window->setCentralWidget(body);
}

EditorButtons MakeEditorButtons() {
    EditorButtons buttons{new QPushButton(QStringLiteral("Ok")), new QPushButton(QStringLiteral("       Отмена")),
                          new QHBoxLayout};
    buttons.ok->setAutoDefault(false);
    buttons.cancel->setAutoDefault(false);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}
