/*
 * Shows the device list, the modem list or the current-data list, according to the mode, over a
 * TelephonesList that holds the rows, their check marks, the selection and the current row. Every
 * action goes through Apply: the tree's selection and current row are copied into the list, the
 * action runs inside RunHandler, and the tree is then rebuilt from the list. Entries are edited
 * through the editEntry service, which opens a modal editor chosen by mode. A close is put off
 * while a handler runs, while current-data windows opened from here are still closing, and until
 * the save question has been answered.
 */
#include "lists/frm_telephones.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/cur_data.h"
#include "app/nested_events.h"
#include "lists/button_column.h"
#include "lists/frm_modem_list_edit.h"
#include "lists/frm_phone_edit.h"
#include "lists/dotted_columns_delegate.h"
#include "ports/port_manager.h"
#include "storage/list_loaders.h"

namespace {

// Any mode other than the modem and current-data modes gets the device-list caption.
const char* CaptionOf(int mode) {
    return mode == kModemListMode      ? "Список модемов"
           : mode == kCurDataListMode ? "Диспетчеризация - список приборов"
                                      : "Список приборов";
}

// A field the entry does not have shows as an empty cell.
QString FieldText(const FieldList& entry, size_t index) {
    return index < entry.size() ? QString::fromStdString(entry[index]) : QString();
}

}  // namespace

TfrmTelephones::TfrmTelephones(MyBaseForm* parentForm, int mode) : MyBaseForm(parentForm) {
    setWindowTitle(QString::fromUtf8(CaptionOf(mode)));
    // The controls and the popup must exist before ShowModeControls hides some of them. The
    // handlers connected here reach list_ only at click time, so creating it afterwards is fine.
    BuildControls();
    BuildPopup();
    ShowModeControls(mode);
    TelephonesList::Services services;
    services.options = Options.get();
    // Modems are reloaded only when a global port manager exists.
    services.reloadModems = [] {
        if (GlobalPortManager) GlobalPortManager->ReloadModems();
    };
    // The list learns whether the editor was accepted.
    services.editEntry = [this](FieldList& entry, bool isNew) { return EditEntry(entry, isNew); };
    list_ = std::make_unique<TelephonesList>(mode, std::move(services));
    StringList groups;
    // The groups from the settings file follow the fixed "Общая" item added in BuildControls.
    GetGroupList(*Options, groups);
    for (const std::string& group : groups) GroupComboBox->addItem(QString::fromStdString(group));
    Repaint();
}

void TfrmTelephones::BuildControls() {
    PhonesCheckList = new QTreeWidget;
    PhonesCheckList->setColumnCount(3);
    PhonesCheckList->setHeaderLabels({"Телефон/Адрес/Порт:", "Шлюз:", "Коментарий:"});
    PhonesCheckList->setRootIsDecorated(false);
    // Address, gateway and comment stand where users of the list are used to find them.
    PhonesCheckList->setColumnWidth(0, 190);
    PhonesCheckList->setColumnWidth(1, 50);
    PhonesCheckList->setItemDelegate(new DottedColumnsDelegate(PhonesCheckList));
    // Several rows may be selected; Apply hands the list one flag per row.
    PhonesCheckList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PhonesCheckList->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont bold = PhonesCheckList->font();
    bold.setBold(true);
    PhonesCheckList->setFont(bold);

    Add = HintedButton("Добавить", "Добавить в список");
    Change = HintedButton("Изменить", "Изменить информацию");
    Kill = HintedButton("Удалить", "Удалить из списка");
    UnBlockButton = HintedButton("Включить", "Включить в работу");
    BlockButton = HintedButton("Исключить", "Временно исключить из работы без удаления");
    UpButton = HintedButton("Вверх", "Переместить строку в списке вверх");
    DownButton = HintedButton("Вниз", "Переместить строку в списке вниз");
    ToCurrentList = HintedButton("В текущие", "Поместить в список диспетчеризации");
    Current = HintedButton("Текущий", "Вывести текущие и накопленные данные для прибора, который выделен цветом");
    All = HintedButton("Включенные", "Вывести текущие и накопленные данные всех включенных (помеченных галочкой) "
                                     "приборов в разные закладки");
    SearchLabel = new QLabel(QStringLiteral("Поиск:"));
    SearchEdit = new QLineEdit;
    SearchEdit->setToolTip(QStringLiteral("Здесь введите что искать"));
    SearchDownButton = HintedButton("Вниз", "Искать вниз");
    SearchUpButton = HintedButton("Вверх", "Искать вверх");
    OnAllButton = HintedButton("Включить все", "Включить в работу (пометить галочкой) все устройства");
    OffAllButton = HintedButton("Исключить все", "Исключить из работы все устройства списка (снять пометку галочкой)");
    GroupLabel = new QLabel(QStringLiteral("Группа:"));
    GroupComboBox = new QComboBox;
    // The common group always comes first, ahead of the groups read from settings.
    GroupComboBox->addItem(QStringLiteral("Общая"));
    OnGroupButton = HintedButton("Включить",
                                 "Включить в работу (пометить галочкой) все приборы принадлежащие заданной группе");
    OffGroupButton = HintedButton(
        "Исключить", "Исключить из работы все приборы принадлежащие заданной группе  (снять пометку)");
    Exit = HintedButton("Закрыть", "Закрыть окно");

    auto* controls = new QVBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(Add), static_cast<QWidget*>(Change), static_cast<QWidget*>(Kill),
                            static_cast<QWidget*>(UnBlockButton), static_cast<QWidget*>(BlockButton),
                            static_cast<QWidget*>(UpButton), static_cast<QWidget*>(DownButton),
                            static_cast<QWidget*>(ToCurrentList), static_cast<QWidget*>(Current),
                            static_cast<QWidget*>(All), static_cast<QWidget*>(SearchLabel),
                            static_cast<QWidget*>(SearchEdit)})
        controls->addWidget(widget);
    controls->addLayout(ButtonRow(SearchDownButton, SearchUpButton));
    controls->addWidget(OnAllButton);
    controls->addWidget(OffAllButton);
    controls->addWidget(GroupLabel);
    controls->addWidget(GroupComboBox);
    controls->addLayout(ButtonRow(OnGroupButton, OffGroupButton));
    SetListWithColumn(this, PhonesCheckList, controls, Exit);

    // Wraps a TelephonesList action that takes no arguments, calling it on list_ at click time.
    const auto bind = [this](QPushButton* button, void (TelephonesList::*action)()) {
        connect(button, &QPushButton::clicked, this, [this, action] { Apply([this, action] { (list_.get()->*action)(); }); });
    };
    bind(Add, &TelephonesList::AddClick);
    bind(Change, &TelephonesList::ChangeClick);
    bind(Kill, &TelephonesList::KillClick);
    bind(UnBlockButton, &TelephonesList::UnBlockButtonClick);
    bind(BlockButton, &TelephonesList::BlockButtonClick);
    bind(UpButton, &TelephonesList::UpButtonClick);
    bind(DownButton, &TelephonesList::DownButtonClick);
    bind(ToCurrentList, &TelephonesList::ToCurrentListClick);
    bind(OnAllButton, &TelephonesList::OnAllButtonClick);
    bind(OffAllButton, &TelephonesList::OffAllButtonClick);
    // These read the search text and the chosen group at click time.
    const auto search = [this] { return SearchEdit->text().toStdString(); };
    const auto group = [this] { return GroupComboBox->currentText().toStdString(); };
    connect(SearchDownButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->SearchDownButtonClick(search()); }); });
    connect(SearchUpButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->SearchUpButtonClick(search()); }); });
    connect(OnGroupButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->OnGroupButtonClick(group()); }); });
    connect(OffGroupButton, &QPushButton::clicked, this,
            [=, this] { Apply([&] { list_->OffGroupButtonClick(group()); }); });
    connect(Current, &QPushButton::clicked, this, &TfrmTelephones::CurrentClick);
    connect(All, &QPushButton::clicked, this, &TfrmTelephones::AllClick);
    connect(Exit, &QPushButton::clicked, this, &TfrmTelephones::CancelWork);
    // itemChanged also fires for items built during Repaint. repainting_ filters those out, so
    // only a check mark the user toggles reaches PhonesCheckListClickCheck.
    connect(PhonesCheckList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!repainting_)
            PhonesCheckListClickCheck(PhonesCheckList->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(PhonesCheckList, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // The point is kept in viewport coordinates so the menu's row actions can find the row
        // under it later.
        popupPoint_ = point;
        PopupMenu->popup(PhonesCheckList->viewport()->mapToGlobal(point));
    });
}

void TfrmTelephones::BuildPopup() {
    PopupMenu = new QMenu(this);
    // Empty space under the point gives a null item, hence row -1, and the row actions then do
    // nothing.
    const auto rowAtPopup = [this] { return PhonesCheckList->indexOfTopLevelItem(PhonesCheckList->itemAt(popupPoint_)); };
    PopupMenu->addAction(QStringLiteral("Включить текущий прибор"), this, [=, this] {
        if (const int row = rowAtPopup(); row >= 0) Apply([&] { list_->OnRow(row); });
    });
    PopupMenu->addAction(QStringLiteral("Исключить текущий прибор"), this, [=, this] {
        if (const int row = rowAtPopup(); row >= 0) Apply([&] { list_->OffRow(row); });
    });
    // These entries click the matching buttons, so they take the same route through Apply.
    PopupMenu->addAction(QStringLiteral("Включить выделенные цветом приборы"), UnBlockButton, &QPushButton::click);
    PopupMenu->addAction(QStringLiteral("Исключить выделенные цветом приборы"), BlockButton, &QPushButton::click);
    QAction* onGroup = PopupMenu->addAction(QStringLiteral("Включить группу приборов"), OnGroupButton, &QPushButton::click);
    QAction* offGroup =
        PopupMenu->addAction(QStringLiteral("Исключить группу приборов"), OffGroupButton, &QPushButton::click);
    PopupMenu->addAction(QStringLiteral("Включить все приборы"), OnAllButton, &QPushButton::click);
    PopupMenu->addAction(QStringLiteral("Исключить все приборы"), OffAllButton, &QPushButton::click);
    // The "pmnu" prefix marks the group entries for ShowModeControls, which hides them in modem
    // mode.
    onGroup->setObjectName(QStringLiteral("pmnuOnGroup"));
    offGroup->setObjectName(QStringLiteral("pmnuOffGroup"));
}

// Only records the point; no menu is shown.
void TfrmTelephones::PopupAt(const QPoint& point) { popupPoint_ = point; }

// In the current-data mode, for example: Up, Down, the group controls, Current and All show, while
// Add, Change, the search controls and ToCurrentList are hidden. In the device mode Up and Down
// are hidden and ToCurrentList shows. In the modem mode every group control and group menu entry
// is hidden.
void TfrmTelephones::ShowModeControls(int mode) {
    const bool modems = mode == kModemListMode;
    const bool curData = mode == kCurDataListMode;
    UpButton->setVisible(mode != kDeviceListMode);
    DownButton->setVisible(mode != kDeviceListMode);
    ToCurrentList->setVisible(mode == kDeviceListMode);
    for (QWidget* widget : {static_cast<QWidget*>(GroupLabel), static_cast<QWidget*>(GroupComboBox),
                            static_cast<QWidget*>(OnGroupButton), static_cast<QWidget*>(OffGroupButton)})
        widget->setVisible(!modems);
    for (QAction* action : PopupMenu->actions())
        if (action->objectName().startsWith(QStringLiteral("pmnu"))) action->setVisible(!modems);
    for (QWidget* widget : {static_cast<QWidget*>(Add), static_cast<QWidget*>(Change),
                            static_cast<QWidget*>(SearchLabel), static_cast<QWidget*>(SearchEdit),
                            static_cast<QWidget*>(SearchDownButton), static_cast<QWidget*>(SearchUpButton)})
        widget->setVisible(!curData);
    Current->setVisible(curData);
    All->setVisible(curData);
}

bool TfrmTelephones::EditEntry(FieldList& entry, bool isNew) {
    // The editor fills the entry in place. Only an accepted dialog counts as an edit, so a
    // cancelled one reports false.
    if (list_->Mode() == kModemListMode) return TfrmModemListEdit(this, isNew, &entry).exec() == QDialog::Accepted;
    return TfrmPhoneEdit(this, isNew, &entry).exec() == QDialog::Accepted;
}

void TfrmTelephones::Apply(const std::function<void()>& action) {
    // An action may open an editor or ask a question.
    RunHandler([&] {
        // The selection flags are indexed by row, the same order Repaint uses to build the tree.
        std::vector<bool> selected;
        for (int row = 0; row < PhonesCheckList->topLevelItemCount(); ++row)
            selected.push_back(PhonesCheckList->topLevelItem(row)->isSelected());
        list_->SetSelected(selected);
        // With no current item the list is given -1.
        list_->SetCurrent(PhonesCheckList->indexOfTopLevelItem(PhonesCheckList->currentItem()));
        action();
        Repaint();
        // Repaint cleared the tree, so the keyboard is handed back to it.
        PhonesCheckList->setFocus();
    });
}

void TfrmTelephones::RunHandler(const std::function<void()>& handler) {
    {
        // The guard's scope ends before CloseIfWaiting, so the check sees the count without this
        // handler. A nested handler returns with the count still raised, and the outermost one
        // performs the close.
        nested_events::BusyGuard busy(busy_);
        handler();
    }
    CloseIfWaiting();
}

void TfrmTelephones::CloseIfWaiting() {
    // Only a close that was ignored while a handler ran is carried out. The flag is cleared here,
    // so one waiting close leads to one CloseForm. The timer runs it from the event loop, outside
    // the handler's stack.
    if (busy_ > 0 || !std::exchange(closeWaiting_, false)) return;
    QTimer::singleShot(0, this, [this] { CloseForm(); });
}

void TfrmTelephones::Repaint() {
    // Marks the rebuild so the item signals it causes are ignored.
    repainting_ = true;
    PhonesCheckList->clear();
    for (const ListRow& row : list_->Rows()) {
        // Entry fields 1, 3 and 2 fill the columns: the entry {a, b, c, d} shows as b | d | c.
        auto* item = new QTreeWidgetItem(
            QStringList{FieldText(row.entry, 1), FieldText(row.entry, 3), FieldText(row.entry, 2)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        PhonesCheckList->addTopLevelItem(item);
    }
    // NoUpdate moves the current row without touching the selection, which is restored from the
    // rows next.
    if (list_->Current() >= 0)
        PhonesCheckList->setCurrentItem(PhonesCheckList->topLevelItem(list_->Current()), 0,
                                        QItemSelectionModel::NoUpdate);
    for (int row = 0; row < int(list_->Rows().size()); ++row)
        PhonesCheckList->topLevelItem(row)->setSelected(list_->Rows()[row].selected);
    repainting_ = false;
}

// An item that is not top-level gives -1 and is ignored.
void TfrmTelephones::PhonesCheckListClickCheck(int row, bool checkedNow) {
    if (row < 0) return;
    // Making the toggled row current means Apply passes it to SetCurrent, because ClickCheck
    // receives only the new state.
    PhonesCheckList->setCurrentItem(PhonesCheckList->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
    // The list is rebuilt after the change: leave the item's own signal first.
    QMetaObject::invokeMethod(this, [this, checkedNow] { Apply([&] { list_->ClickCheck(checkedNow); }); },
                              Qt::QueuedConnection);
}

void TfrmTelephones::OpenCurData(const std::vector<FieldList>& devices) {
    // Open may return null, and then nothing is tracked. curDataWindow_ holds the latest window;
    // curDataWindows_ holds every one still open, so a close can reach them all.
    TCurData* window = TCurData::Open(this, nullptr, devices);
    curDataWindow_ = window;
    if (window) curDataWindows_.append(window);
}

// The list takes the keyboard back only when no window opened: focusing it would raise this
// window over the current-values window just opened, and the person would see nothing happen.
void TfrmTelephones::CurrentClick() {
    RunHandler([this] {
        const int row = PhonesCheckList->indexOfTopLevelItem(PhonesCheckList->currentItem());
        // The current row's entry is passed as a one-device list.
        if (row >= 0) OpenCurData({list_->Rows()[row].entry});
        else PhonesCheckList->setFocus();
    });
}

void TfrmTelephones::AllClick() {
    // An empty list does nothing, not even taking the focus back.
    if (list_->Rows().empty()) return;
    RunHandler([this] {
        // With no checked entries to show, the list only takes the keyboard back.
        if (const auto devices = list_->CheckedEntries()) OpenCurData(*devices);
        else PhonesCheckList->setFocus();
    });
}

void TfrmTelephones::ChildClosed(MyBaseForm* child, int) {
    if (child == curDataWindow_) curDataWindow_ = nullptr;
    // Also drops windows already destroyed, whose QPointer has turned null.
    curDataWindows_.removeIf([child](const QPointer<TCurData>& window) { return !window || window == child; });
    // A close that waited for the last of them goes on, from the event loop.
    if (curDataWindows_.isEmpty() && std::exchange(closeWhenCurDataGone_, false))
        QTimer::singleShot(0, this, [this] { CloseForm(); });
}

void TfrmTelephones::CancelWork() { CloseForm(); }

bool TfrmTelephones::CloseCurDataWindows() {
    // A window that polls closes only once its poll has ended, at a later tick of its own; it
    // then reports to this window. Nothing waits for that here.
    for (const QPointer<TCurData>& window : QList<QPointer<TCurData>>(curDataWindows_))
        if (window && !window->IsClosed()) window->CancelWork();
    // Returns true only when no window remains open. False means some are still finishing a poll,
    // and their later ChildClosed calls will resume the close.
    curDataWindows_.removeIf([](const QPointer<TCurData>& window) { return !window || window->IsClosed(); });
    if (curDataWindows_.isEmpty()) curDataWindow_ = nullptr;
    return curDataWindows_.isEmpty();
}

// A close passes three stages in order. While a handler runs, it is remembered and ignored. While
// current-data windows remain, it is ignored, and ChildClosed issues it again once the last one
// reports. Last comes the save question, unless AnswerCloseAhead has already answered it.
void TfrmTelephones::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        closeWaiting_ = true;
        event->ignore();
        return;
    }
    closeWhenCurDataGone_ = !CloseCurDataWindows();
    if (closeWhenCurDataGone_) {
        event->ignore();
        return;
    }
    // An answer given ahead skips the question here.
    const bool keep = !closeAnswered_ && !AskToSave();
    // A close that came while the question was open is this one, answered.
    closeWaiting_ = false;
    if (keep) {
        event->ignore();
        return;
    }
    MyBaseForm::closeEvent(event);
}

// Asks the save question ahead of a close. A declined answer returns false and drops any close of
// this window that came during the question. An accepted answer is kept for closeEvent, and the
// window is disabled until ForgetCloseAnswer.
bool TfrmTelephones::AnswerCloseAhead() {
    const bool answered = AskToSave();
    const bool closeCame = std::exchange(closeWaiting_, false);
    if (!answered) return false;
    closeAnswered_ = true;
    // A change made after the answer would be saved or dropped against it.
    setEnabled(false);
    // The window's own close that came while the question was open goes ahead with the answer.
    if (closeCame) CloseForm();
    return true;
}

// Undoes AnswerCloseAhead: the window takes input again, and the next close asks anew.
void TfrmTelephones::ForgetCloseAnswer() {
    closeAnswered_ = false;
    setEnabled(true);
}

bool TfrmTelephones::AskToSave() {
    // The program's close, and this window's own, asked while the question is open wait for the
    // answer.
    nested_events::BusyGuard busy(busy_);
    // MayClose gives the answer: true lets the close proceed.
    return list_->MayClose();
}
