/*
 * Builds the window over a SimpleList kept in one settings section and keeps the widget a mirror
 * of that list. Every button runs its list action through Apply: the row the user sees is passed
 * to the list first, the action runs, then Repaint rebuilds the names and the selection from the
 * list. Clicking a name, or moving to it with the keyboard, copies it into the input line, where
 * Add and Change take their text.
 */
#include "lists/frm_simple_list_edit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "lists/button_column.h"
#include "storage/options_file.h"

namespace {

// A line edit that carries its hint both as tooltip and as status-bar text.
QLineEdit* HintedEdit(const char* hint) {
    auto* edit = new QLineEdit;
    edit->setToolTip(QString::fromUtf8(hint));
    edit->setStatusTip(QString::fromUtf8(hint));
    return edit;
}

}  // namespace

TfrmSimpleListEdit::TfrmSimpleListEdit(MyBaseForm* parentForm, const QString& caption, const QString& section)
    : MyBaseForm(parentForm), list_(std::make_unique<SimpleList>(*Options, section.toStdString())) {
    setWindowTitle(caption);

    ViewList = new QListWidget;
    ItemEdit = HintedEdit("Здесь вводите что добавить или на что изменить");
    Add = HintedButton("Добавить", "Добавить в список");
    Change = HintedButton("Изменить", "Изменить информацию");
    Kill = HintedButton("Удалить", "Удалить из списка");
    SearchEdit = HintedEdit("Здесь введите что искать");
    SearchDownButton = HintedButton("Вниз", "Искать вниз");
    SearchUpButton = HintedButton("Вверх", "Искать вверх");
    Exit = HintedButton("Закрыть", "Закрыть окно");

    SearchGroup = new QGroupBox(QStringLiteral("Поиск"));
    auto* search = new QVBoxLayout(SearchGroup);
    search->addWidget(SearchEdit);
    search->addLayout(ButtonRow(SearchDownButton, SearchUpButton));

    auto* controls = new QVBoxLayout;
    controls->addWidget(ItemEdit);
    controls->addWidget(Add);
    controls->addWidget(Change);
    controls->addWidget(Kill);
    controls->addSpacing(16);
    controls->addWidget(SearchGroup);
    SetListWithColumn(this, ViewList, controls, Exit);

    connect(ViewList, &QListWidget::itemClicked, this, &TfrmSimpleListEdit::ViewListClick);
    // A name chosen with the keyboard counts as clicked; the window's own selections are quiet.
    connect(ViewList, &QListWidget::currentRowChanged, this, &TfrmSimpleListEdit::ViewListClick);
    // Reads an edit at click time, so each button acts on the text typed just before the click.
    const auto text = [](const QLineEdit* edit) { return edit->text().toStdString(); };
    connect(Add, &QPushButton::clicked, this, [=, this] { Apply([&] { list_->AddClick(text(ItemEdit)); }); });
    connect(Change, &QPushButton::clicked, this, [=, this] { Apply([&] { list_->ChangeClick(text(ItemEdit)); }); });
    connect(Kill, &QPushButton::clicked, this, [this] { Apply([this] { list_->KillClick(); }); });
    connect(SearchDownButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->SearchDownButtonClick(text(SearchEdit)); }); });
    connect(SearchUpButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->SearchUpButtonClick(text(SearchEdit)); }); });
    connect(Exit, &QPushButton::clicked, this, &TfrmSimpleListEdit::CancelWork);
    // Fills the list at once, before the window is first shown.
    Repaint();
}

void TfrmSimpleListEdit::ChildClosed(MyBaseForm*, int) {}

void TfrmSimpleListEdit::CancelWork() { CloseForm(); }

void TfrmSimpleListEdit::showEvent(QShowEvent* event) {
    MyBaseForm::showEvent(event);
    // Each showing rebuilds the view from the list's current state.
    Repaint();
}

void TfrmSimpleListEdit::ViewListClick() {
    // currentRow is -1 when no row is current; the edit is filled only when the list then reports
    // a selection of its own.
    list_->Select(ViewList->currentRow());
    if (list_->Selected() >= 0) ItemEdit->setText(QString::fromStdString(list_->Names()[list_->Selected()]));
}

void TfrmSimpleListEdit::Apply(const std::function<void()>& action) {
    // Passing the visible row first makes Change, Kill and the searches act on the name the user
    // sees marked.
    list_->Select(ViewList->currentRow());
    action();
    Repaint();
}

void TfrmSimpleListEdit::Repaint() {
    QStringList names;
    for (const std::string& name : list_->Names()) names << QString::fromStdString(name);
    // The blocker lasts to the end of the method, so clearing, refilling and setting the row never
    // reach ViewListClick.
    const QSignalBlocker quiet(ViewList);
    ViewList->clear();
    ViewList->addItems(names);
    // A Selected() of -1 leaves no current row.
    ViewList->setCurrentRow(list_->Selected());
}
