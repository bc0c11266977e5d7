/*
 * Tests for the simple list editor that handles the operator and group name lists. The fixture
 * builds a full TfrmMain over a temporary folder with the list windows registered, and opens the
 * editor the way a user does: the setup button first, then the list's button. Every add, change
 * and delete is written to the list's settings section straight away, and Saved reads it back
 * through the global Options. Names are shown sorted, and a name that differs from a listed one
 * only in letter case counts as already listed. While the editor is open the main window's button
 * columns are hidden; they return when it closes.
 */
#include "lists/frm_simple_list_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "app/caption_button.h"
#include "app/frm_main.h"
#include "app/main_globals.h"
#include "lists/list_windows.h"
#include "storage/options_file.h"
#include "support/recording_ui_bridge.h"

namespace {

class SimpleListEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitMainGlobals();
        ASSERT_TRUE(folder.isValid());
        ChildWindowMakers makers;
        // Registers the makers the main window uses to create list windows when their buttons are
        // clicked.
        AddListWindows(makers);
        main = std::make_unique<TfrmMain>(folder.path() + "/", makers);
        main->show();
    }
    void TearDown() override {
        // Any child still open is deleted through its frame before the main window goes, so no
        // child outlives its parent area.
        for (MyBaseForm* child : main->OpenChildren()) delete child->Frame();
        main.reset();
    }
    // Opens the editor from its button in the options column.
    TfrmSimpleListEdit* Open(CaptionButton* button) {
        main->btnSetup->click();
        button->click();
        const QList<MyBaseForm*> children = main->OpenChildren();
        // Returns null unless exactly one child is open. A test's ASSERT_NE therefore also catches
        // a missing window or an extra one.
        return children.size() == 1 ? qobject_cast<TfrmSimpleListEdit*>(children.front()) : nullptr;
    }
    // Reads what the editor wrote into the settings section, not what the list widget shows.
    StringList Saved(const char* section) const {
        StringList names;
        Options->ReadStrings(section, names);
        return names;
    }
    QStringList Shown(const TfrmSimpleListEdit* editor) const {
        QStringList names;
        for (int i = 0; i < editor->ViewList->count(); ++i) names << editor->ViewList->item(i)->text();
        return names;
    }

    QTemporaryDir folder;
    RecordingUiBridge bridge;
    std::unique_ptr<TfrmMain> main;
};

}  // namespace

// The stored order МТС, Билайн is shown sorted. "мегафон" lands between them, because sorting
// ignores case.
TEST_F(SimpleListEditTest, OperatorsAreEditedAndSavedAfterEveryChange) {
    ASSERT_TRUE(Options->WriteStrings("OperatorList", {"МТС", "Билайн"}));
    TfrmSimpleListEdit* editor = Open(main->OperatorListButton);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle().toStdString(), "Список операторов");
    EXPECT_TRUE(main->ButtonPanel->isHidden());
    EXPECT_EQ(Shown(editor), QStringList({"Билайн", "МТС"}));

    editor->ItemEdit->setText("мегафон");
    editor->Add->click();
    EXPECT_EQ(Shown(editor), QStringList({"Билайн", "мегафон", "МТС"}));
    EXPECT_EQ(Saved("OperatorList"), (StringList{"Билайн", "мегафон", "МТС"}));

    editor->ItemEdit->setText("мтс");
    // "мтс" matches "МТС" apart from case. Add selects that row (2) and the count stays at 3.
    editor->Add->click();
    EXPECT_EQ(editor->ViewList->currentRow(), 2) << "the listed name is selected";
    EXPECT_EQ(editor->ViewList->count(), 3);

    editor->ViewList->setCurrentRow(1);
    // The click signal is emitted by hand, because selecting a row by itself is not what copies it
    // into the edit.
    emit editor->ViewList->itemClicked(editor->ViewList->item(1));
    EXPECT_EQ(editor->ItemEdit->text().toStdString(), "мегафон");
    editor->ItemEdit->setText("Мегафон");
    bridge.Answer(platform::MessageResult::Yes);
    editor->Change->click();
    // Changing "мегафон" to "Мегафон" alters only the case, so the list is left as it was.
    EXPECT_EQ(Shown(editor), QStringList({"Билайн", "мегафон", "МТС"}))
        << "a text listed but for its case is no new name";
    editor->ItemEdit->setText("Tele2");
    editor->Change->click();
    // "Tele2" replaces "мегафон". It sorts ahead of the Cyrillic names, so it becomes row 0 and
    // stays selected.
    EXPECT_EQ(Saved("OperatorList"), (StringList{"Tele2", "Билайн", "МТС"}));
    EXPECT_EQ(editor->ViewList->currentRow(), 0);

    editor->SearchEdit->setText("С");
    editor->SearchDownButton->click();
    // Searching down for "С" from row 0 skips "Tele2" and "Билайн" and stops at "МТС" in row 2.
    EXPECT_EQ(editor->ViewList->currentRow(), 2);
    editor->Kill->click();
    EXPECT_EQ(Saved("OperatorList"), (StringList{"Tele2", "Билайн"}));
    // After the last row is deleted, the selection moves to the new last row.
    EXPECT_EQ(editor->ViewList->currentRow(), 1);
    // Three boxes so far, and the third one is the delete question.
    ASSERT_EQ(bridge.Messages().size(), 3u);
    EXPECT_EQ(bridge.Messages()[2].caption, "Удаление");

    // Every change was saved when it was made, so Exit closes without asking anything and the main
    // window shows its columns again.
    editor->Exit->click();
    EXPECT_TRUE(main->OpenChildren().isEmpty());
    EXPECT_FALSE(main->ButtonPanel->isHidden()) << "the columns are back";
    EXPECT_FALSE(main->OptionsPanel->isHidden());
    EXPECT_EQ(bridge.Messages().size(), 3u) << "closing asks nothing";
}

// The group editor writes to GroupList and leaves OperatorList untouched.
TEST_F(SimpleListEditTest, GroupsHaveTheirOwnSection) {
    TfrmSimpleListEdit* editor = Open(main->GroupListButton);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle().toStdString(), "Список групп приборов");
    editor->ItemEdit->setText("Котельная №2");
    editor->Add->click();
    EXPECT_EQ(Saved("GroupList"), StringList{"Котельная №2"});
    EXPECT_TRUE(Saved("OperatorList").empty());
    // CancelWork closes the editor directly, and no box is shown.
    editor->CancelWork();
    EXPECT_TRUE(main->OpenChildren().isEmpty());
    EXPECT_TRUE(bridge.Messages().empty());
}

// A name chosen with the arrow keys goes into the edit as a click does.
TEST_F(SimpleListEditTest, ANameChosenWithTheKeyboardGoesIntoTheEdit) {
    ASSERT_TRUE(Options->WriteStrings("GroupList", {"Альфа", "Бета", "Гамма"}));
    TfrmSimpleListEdit* editor = Open(main->GroupListButton);
    ASSERT_NE(editor, nullptr);
    editor->ViewList->setCurrentRow(0);
    // Down from row 0 gives "Бета", Down again gives "Гамма", and Up gives "Бета". After each key
    // the edit holds the current row's text.
    for (const auto& [key, name] : {std::pair{Qt::Key_Down, "Бета"}, {Qt::Key_Down, "Гамма"}, {Qt::Key_Up, "Бета"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(editor->ViewList, &press);
        EXPECT_EQ(editor->ItemEdit->text().toStdString(), name);
    }
    // The window's own selection after a change leaves the typed text alone.
    editor->ItemEdit->setText("бета");
    // "бета" matches the listed "Бета". Add selects row 1, and the edit still shows the lower-case
    // text that was typed.
    editor->Add->click();
    EXPECT_EQ(editor->ViewList->currentRow(), 1);
    EXPECT_EQ(editor->ItemEdit->text().toStdString(), "бета");
    EXPECT_TRUE(bridge.Messages().empty());
}
