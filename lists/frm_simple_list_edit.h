#pragma once
// The editor of a plain list of names (operators or groups): a child window over SimpleList,
// which keeps the names sorted, refuses duplicates without regard to case and writes every
// change to the settings file at once.

#include <functional>
#include <memory>

#include "app/my_base_form.h"
#include "lists/logic/simple_list.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmSimpleListEdit final : public MyBaseForm {
    Q_OBJECT
public:
    // The window caption and the section of the settings file the names are kept in.
    TfrmSimpleListEdit(MyBaseForm* parentForm, const QString& caption, const QString& section);

    void ChildClosed(MyBaseForm* child, int result) override;
    void CancelWork() override;

    QListWidget* ViewList;
    QLineEdit* ItemEdit;
    QPushButton* Add;
    QPushButton* Change;
    QPushButton* Kill;
    QGroupBox* SearchGroup;
    QLineEdit* SearchEdit;
    QPushButton* SearchDownButton;
    QPushButton* SearchUpButton;
    QPushButton* Exit;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ViewListClick();
    // Runs a change of the list, then shows the names and the selection anew.
    void Apply(const std::function<void()>& action);
    void Repaint();

    std::unique_ptr<SimpleList> list_;
};
