#pragma once
// The list window: one of the three entry lists of the settings file (devices, modems, the
// current-data devices) shown as a check list, a thin view over TelephonesList. From the
// current-data list it opens current-values windows; each one it opened is stopped and
// waited for before the window closes, so none reports its closing to a freed window.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <memory>

#include "app/cur_data.h"
#include "app/my_base_form.h"
#include "lists/logic/telephones_list.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;

class TfrmTelephones final : public MyBaseForm {
    Q_OBJECT
public:
    TfrmTelephones(MyBaseForm* parentForm, int mode);

    void ChildClosed(MyBaseForm* child, int result) override;
    void CancelWork() override;
    bool AnswerCloseAhead() override;
    void ForgetCloseAnswer() override;

    const TelephonesList& List() const { return *list_; }
    // The current-values window opened last, null when none is open.
    TCurData* CurDataWindow() const { return curDataWindow_; }
    // Where the right mouse button was last pressed in the list; the popup acts on that row.
    void PopupAt(const QPoint& point);

    QTreeWidget* PhonesCheckList;
    QMenu* PopupMenu;
    QPushButton* Add;
    QPushButton* Change;
    QPushButton* Kill;
    QPushButton* UnBlockButton;
    QPushButton* BlockButton;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QPushButton* ToCurrentList;
    QPushButton* Current;
    QPushButton* All;
    QLabel* SearchLabel;
    QLineEdit* SearchEdit;
    QPushButton* SearchDownButton;
    QPushButton* SearchUpButton;
    QPushButton* OnAllButton;
    QPushButton* OffAllButton;
    QLabel* GroupLabel;
    QComboBox* GroupComboBox;
    QPushButton* OnGroupButton;
    QPushButton* OffGroupButton;
    QPushButton* Exit;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildPopup();
    void ShowModeControls(int mode);
    bool EditEntry(FieldList& entry, bool isNew);
    // Hands the view's focus and selection to the list, runs the action, shows the rows anew.
    void Apply(const std::function<void()>& action);
    // Runs a handler that may ask a question or open an editor, then hands on a close of this
    // window that came meanwhile.
    void RunHandler(const std::function<void()>& handler);
    void CloseIfWaiting();
    void Repaint();
    void PhonesCheckListClickCheck(int row, bool checkedNow);
    void OpenCurData(const std::vector<FieldList>& devices);
    void CurrentClick();
    void AllClick();
    // Asks every current-values window opened here to close; true when none is left.
    bool CloseCurDataWindows();
    // The save question of a changed list; false when the window stays open ("Отмена", or the
    // list could not be saved).
    bool AskToSave();

    std::unique_ptr<TelephonesList> list_;
    QPointer<TCurData> curDataWindow_;
    QList<QPointer<TCurData>> curDataWindows_;
    QPoint popupPoint_;
    bool repainting_ = false;
    // The window closes once its current-values windows have gone.
    bool closeWhenCurDataGone_ = false;
    // The save question was answered ahead of the program's close; its close asks no more.
    bool closeAnswered_ = false;
    // This window's own handlers that let events through (a question, an editor) on the stack.
    // A close that reaches the window meanwhile asks nothing and frees nothing: it waits for
    // them and is then carried out as their answer says.
    int busy_ = 0;
    bool closeWaiting_ = false;
};
