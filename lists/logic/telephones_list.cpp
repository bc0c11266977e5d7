/*
 * Loads one of three entry lists from the options file into rows, keeps each row's check mark in
 * step with its entry's enabled field, and carries out the window's actions on them. The
 * constructor picks the loader by mode and runs every enabled row through EnableItem, which
 * resolves duplicates. Every duplicate test goes through IsDuplicateInMode and HasEnabledMatch.
 * Actions change rows_ and set modified_, and SaveList writes the rows and unreadable_ back to the
 * mode's section. The view must hand over its focus and selection through SetCurrent and
 * SetSelected before each action.
 */
#include "lists/logic/telephones_list.h"

#include <algorithm>

#include "app/logic/input_refusal.h"
#include "platform/ui_bridge.h"
#include "storage/dial_list_entry.h"
#include "storage/list_entry_texts.h"
#include "storage/list_loaders.h"
#include "storage/modem_list_entry.h"

namespace {

constexpr const char* kDuplicateCaption = "Не допустимое дублирование";
constexpr size_t kEnabledField = DialListEntry::kEnabled;
// One index serves both entry kinds, so the build fails if the two layouts ever place the enabled
// field differently.
static_assert(DialListEntry::kEnabled == ModemListEntry::kEnabled);

// A field past the end of a short entry reads as empty instead of going out of range. The static
// keeps the returned reference valid after the call.
const std::string& Field(const FieldList& entry, size_t index) {
    static const std::string empty;
    return index < entry.size() ? entry[index] : empty;
}

// Grows a short entry so the field exists. For example, an entry of two fields gets kEnabledField
// + 1 fields, and the new ones in between are empty.
void SetEnabledField(FieldList& entry, std::string_view flag) {
    if (entry.size() <= kEnabledField) entry.resize(kEnabledField + 1);
    entry[kEnabledField] = std::string(flag);
}

// Every mode other than modem and current-data, the device mode included, maps to DialList.
const char* SectionOf(int mode) {
    return mode == kModemListMode ? "ModemList" : mode == kCurDataListMode ? "CurDataList" : "DialList";
}

void ShowError(const std::string& text, const char* caption) {
    platform::ShowMessage(text, caption, platform::MessageIcon::Error);
}

}  // namespace

TelephonesList::TelephonesList(int mode, Services services) : mode_(mode), services_(std::move(services)) {
    EntryList entries;
    if (mode_ == kModemListMode)
        GetModemList(*services_.options, entries, &unreadable_);
    else if (mode_ == kCurDataListMode)
        GetCurDataList(*services_.options, entries, &unreadable_);
    else
        GetDialList(*services_.options, entries, &unreadable_);
    // Rows start unchecked, and only EnableItem checks them.
    for (FieldList& entry : entries) rows_.push_back({std::move(entry), false, false});
    const std::string reason = mode_ == kModemListMode ? "Оставляю только один модем, а остальные исключаю!"
                                                       : "Оставляю только один прибор, а остальные исключаю!";
    // Of enabled duplicates, the last one wins. With rows 0 and 2 duplicates, row 0 still sees row
    // 2's enabled field and is disabled, and then row 2 finds no match and stays enabled.
    for (int row = 0; row < int(rows_.size()); ++row)
        if (Field(rows_[row].entry, kEnabledField) == list_texts::kEnabled) EnableItem(row, reason);
    if (!rows_.empty()) SelectOnly(0);
}

// Any index outside the rows, -1 included, clears the focus.
void TelephonesList::SetCurrent(int row) { current_ = row >= 0 && row < int(rows_.size()) ? row : -1; }

void TelephonesList::SetSelected(const std::vector<bool>& selected) {
    // Rows past the end of the given vector become unselected.
    for (size_t row = 0; row < rows_.size(); ++row) rows_[row].selected = row < selected.size() && selected[row];
}

std::string TelephonesList::EnableReason() const {
    return mode_ == kModemListMode ? "Невозможно включить модем!" : "Невозможно включить прибор!";
}

// A row counts unless its field reads exactly kDisabled, so an unchecked row whose field is empty
// or reads anything else still blocks.
bool TelephonesList::HasEnabledMatch(int excludeRow, const std::function<bool(const FieldList&)>& matches) const {
    for (int row = int(rows_.size()) - 1; row >= 0; --row) {
        if (row == excludeRow || Field(rows_[row].entry, kEnabledField) == list_texts::kDisabled) continue;
        if (matches(rows_[row].entry)) return true;
    }
    return false;
}

// Devices match when fields 0 and 1 and the gateway field are all equal. The message names field 1
// and the gateway.
bool TelephonesList::IsDeviceDuplicate(const FieldList& entry, int excludeRow, const std::string& reason) const {
    const bool found = HasEnabledMatch(excludeRow, [&](const FieldList& other) {
        return Field(other, 1) == Field(entry, 1) && Field(other, 0) == Field(entry, 0) &&
               Field(other, DialListEntry::kGateway) == Field(entry, DialListEntry::kGateway);
    });
    if (found)
        ShowError(Field(entry, 1) + ":" + Field(entry, DialListEntry::kGateway) +
                      "\nТакая же комбинация COM порт:Шлюз, Номер телефона:Шлюз или TCP/IP Адрес:Порт:Шлюз уже есть "
                      "у одного из включенных для опроса приборов.\n" + reason,
                  kDuplicateCaption);
    return found;
}

// Modems compare only fields 0 and 1.
bool TelephonesList::IsModemDuplicate(const FieldList& entry, int excludeRow, const std::string& reason) const {
    const bool found = HasEnabledMatch(excludeRow, [&](const FieldList& other) {
        return Field(other, 1) == Field(entry, 1) && Field(other, 0) == Field(entry, 0);
    });
    if (found)
        ShowError(Field(entry, 1) +
                      "\nТакой же COM порт или TCP/IP Адрес:Порт уже есть у одного из включенных для использования "
                      "модемов.\n" + reason,
                  kDuplicateCaption);
    return found;
}

bool TelephonesList::IsDuplicateInMode(const FieldList& entry, int excludeRow, const std::string& reason) const {
    return mode_ == kModemListMode ? IsModemDuplicate(entry, excludeRow, reason)
                                   : IsDeviceDuplicate(entry, excludeRow, reason);
}

bool TelephonesList::EnableItem(int row, const std::string& reason) {
    // A duplicate goes through DisableItem, which writes the field and sets modified_ even if the
    // row was already disabled.
    if (IsDuplicateInMode(rows_[row].entry, row, reason)) {
        DisableItem(row);
        return false;
    }
    // The field is written only when it differs, so opening a list with no duplicates leaves
    // modified_ false.
    if (Field(rows_[row].entry, kEnabledField) != list_texts::kEnabled) {
        SetEnabledField(rows_[row].entry, list_texts::kEnabled);
        modified_ = true;
    }
    rows_[row].checked = true;
    return true;
}

void TelephonesList::DisableItem(int row) {
    rows_[row].checked = false;
    SetEnabledField(rows_[row].entry, list_texts::kDisabled);
    modified_ = true;
}

int TelephonesList::CheckedCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const ListRow& row) { return row.checked; }));
}

void TelephonesList::SelectOnly(int row) {
    for (ListRow& each : rows_) each.selected = false;
    // A row of -1 leaves nothing selected and nothing focused.
    SetCurrent(row);
    if (current_ >= 0) rows_[current_].selected = true;
}

bool TelephonesList::Ask(const char* question, const char* caption) const {
    // No is the default answer, so dismissing the box counts as a refusal.
    return platform::ShowMessage(question, caption, platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) == platform::MessageResult::Yes;
}

bool TelephonesList::EditUntilUnique(FieldList& entry, bool isNew, int excludeRow, const std::string& reason) {
    // A duplicate keeps the editor open on what was entered, as an existing entry, so nothing
    // typed is lost; only the user's cancel gives up.
    for (;;) {
        if (!services_.editEntry(entry, isNew)) return false;
        if (!IsDuplicateInMode(entry, excludeRow, reason)) return true;
        // After the first round, the editor reopens on the rejected entry as an existing one.
        isNew = false;
    }
}

void TelephonesList::AddClick() {
    FieldList entry;
    // The new entry is not a row yet, so it is tested against every enabled row.
    if (!EditUntilUnique(entry, true, -1,
                         mode_ == kModemListMode ? "Невозможно добавить модем!" : "Невозможно добавить прибор!"))
        return;
    // The entry is appended unchecked. EnableItem then either checks it or shows the duplicate
    // message and leaves it disabled.
    rows_.push_back({std::move(entry), false, false});
    const int row = int(rows_.size()) - 1;
    EnableItem(row, EnableReason());
    SelectOnly(row);
    modified_ = true;
}

void TelephonesList::ChangeClick() {
    if (current_ < 0) return;
    // The editor works on a copy so that cancelling leaves the row as it was. Passing current_ as
    // excludeRow keeps the row from matching itself.
    FieldList copy = rows_[current_].entry;
    if (!EditUntilUnique(copy, false, current_, "Невозможно внести изменения!")) return;
    // The editor marks every entry it confirms as enabled; the row keeps the state its check
    // mark shows, so what is saved is what the user sees.
    SetEnabledField(copy, rows_[current_].checked ? list_texts::kEnabled : list_texts::kDisabled);
    rows_[current_].entry = std::move(copy);
    modified_ = true;
    SelectOnly(current_);
}

void TelephonesList::KillClick() {
    if (rows_.empty()) return;
    if (!Ask("Вы действительно хотите удалить все помеченные цветом устройства?", "Удаление")) return;
    // The focus index is taken before erasing, so it lands on the row that moved into its place.
    // For example, with 5 rows, focus 4 and rows 3 and 4 deleted, 3 rows remain and the focus goes
    // to row 2.
    const int focused = current_;
    // Erasing from the end keeps the indexes of rows not yet visited valid.
    for (int row = int(rows_.size()) - 1; row >= 0; --row)
        if (rows_[row].selected) rows_.erase(rows_.begin() + row);
    modified_ = true;
    SelectOnly(focused >= 0 && focused < int(rows_.size()) ? focused : int(rows_.size()) - 1);
}

void TelephonesList::UnBlockButtonClick() {
    if (rows_.empty()) return;
    const auto selected = std::count_if(rows_.begin(), rows_.end(), [](const ListRow& row) { return row.selected; });
    // A single selected row is acted on without asking.
    if (selected > 1 && !Ask("Вы действительно хотите включить в работу (пометить галочкой) все помеченные цветом "
                             "устройства?",
                             "Включить"))
        return;
    // Rows are enabled in ascending order. Of two selected, disabled duplicates, the first is
    // enabled and the second is then refused.
    for (int row = 0; row < int(rows_.size()); ++row)
        if (rows_[row].selected) EnableItem(row, EnableReason());
    modified_ = true;
}

void TelephonesList::BlockButtonClick() {
    if (rows_.empty()) return;
    const auto selected = std::count_if(rows_.begin(), rows_.end(), [](const ListRow& row) { return row.selected; });
    if (selected > 1 && !Ask("Вы действительно хотите исключить из работы (снять пометку галочкой) все помеченные "
                             "цветом устройства?",
                             "Исключить"))
        return;
    for (int row = int(rows_.size()) - 1; row >= 0; --row)
        if (rows_[row].selected) DisableItem(row);
    modified_ = true;
}

void TelephonesList::ClickCheck(bool checkedNow) {
    if (current_ < 0) return;
    if (checkedNow)
        EnableItem(current_, EnableReason());
    else
        DisableItem(current_);
    modified_ = true;
    SelectOnly(current_);
}

void TelephonesList::MoveCurrent(int step) {
    const int target = current_ + step;
    // The device list keeps its order. In the other modes, a move past either end does nothing.
    if (mode_ == kDeviceListMode || current_ < 0 || target < 0 || target >= int(rows_.size())) return;
    std::swap(rows_[current_], rows_[target]);
    current_ = target;
    // The row the focus lands on is marked selected, and the row swapped out keeps its own flag.
    rows_[current_].selected = true;
    modified_ = true;
}

void TelephonesList::UpButtonClick() { MoveCurrent(-1); }
void TelephonesList::DownButtonClick() { MoveCurrent(1); }

void TelephonesList::ToCurrentListClick() {
    if (mode_ != kDeviceListMode || rows_.empty()) return;
    if (!Ask("Вы действительно хотите внести в список диспетчеризации все помеченные цветом приборы?", "В текущие"))
        return;
    EntryList current;
    StringList unreadable;
    // The current-data list is read fresh, together with its unreadable entries, so the write
    // keeps them.
    GetCurDataList(*services_.options, current, &unreadable);
    // Selected rows are appended from the last to the first, after the existing entries.
    for (int row = int(rows_.size()) - 1; row >= 0; --row)
        if (rows_[row].selected) current.push_back(rows_[row].entry);
    // A refused write leaves this list and its modified_ flag untouched.
    if (const platform::IniResult result = services_.options->WriteList("CurDataList", current, unreadable); !result) {
        ShowError(result.error, kProgramCaption);
        return;
    }
    platform::ShowMessage("Добавлено в список диспетчеризации", "ТЕКУЩИЕ ДАННЫЕ", platform::MessageIcon::Information);
}

void TelephonesList::Search(const std::string& text, int step) {
    if (rows_.empty() || text.empty()) return;
    // The search starts one step past the focus and never wraps around. With no focus, searching
    // down starts at row 0, while searching up starts at -2 and finds nothing.
    for (int row = current_ + step; row >= 0 && row < int(rows_.size()); row += step) {
        const FieldList& entry = rows_[row].entry;
        // A match is a substring of field 1 or field 2, compared byte for byte.
        if (Field(entry, 1).find(text) != std::string::npos || Field(entry, 2).find(text) != std::string::npos) {
            SelectOnly(row);
            return;
        }
    }
}

void TelephonesList::SearchDownButtonClick(const std::string& text) { Search(text, 1); }
void TelephonesList::SearchUpButtonClick(const std::string& text) { Search(text, -1); }

void TelephonesList::OnAllButtonClick() {
    // Each row is tested against the state the rows are in at its turn, so the order of the rows
    // decides which duplicates end up enabled.
    for (int row = 0; row < int(rows_.size()); ++row) EnableItem(row, EnableReason());
}

void TelephonesList::OffAllButtonClick() {
    for (int row = 0; row < int(rows_.size()); ++row) DisableItem(row);
}

void TelephonesList::OnGroupButtonClick(const std::string& group) {
    for (int row = 0; row < int(rows_.size()); ++row)
        if (Field(rows_[row].entry, DialListEntry::kGroup) == group) EnableItem(row, EnableReason());
}

void TelephonesList::OffGroupButtonClick(const std::string& group) {
    for (int row = 0; row < int(rows_.size()); ++row)
        if (Field(rows_[row].entry, DialListEntry::kGroup) == group) DisableItem(row);
}

void TelephonesList::OnRow(int row) {
    if (row >= 0 && row < int(rows_.size())) EnableItem(row, EnableReason());
}

void TelephonesList::OffRow(int row) {
    if (row >= 0 && row < int(rows_.size())) DisableItem(row);
}

std::optional<std::vector<FieldList>> TelephonesList::CheckedEntries() const {
    // An empty list returns nothing without a message, while a list with no checked row shows one.
    if (rows_.empty()) return std::nullopt;
    std::vector<FieldList> entries;
    for (const ListRow& row : rows_)
        if (row.checked) entries.push_back(row.entry);
    if (entries.empty()) {
        ShowError("Ни один прибор не выбран", "Диспетчеризация");
        return std::nullopt;
    }
    return entries;
}

bool TelephonesList::SaveList() {
    EntryList entries;
    for (const ListRow& row : rows_) entries.push_back(row.entry);
    // The unreadable entries go into the same write as the rows.
    if (const platform::IniResult result = services_.options->WriteList(SectionOf(mode_), entries, unreadable_);
        !result) {
        ShowError(result.error, kProgramCaption);
        return false;
    }
    // Modems are reloaded only after a successful write, and only when a reload callback is set.
    if (mode_ == kModemListMode && services_.reloadModems) services_.reloadModems();
    // modified_ is cleared only on success, so a failed save still asks again at closing.
    modified_ = false;
    return true;
}

bool TelephonesList::MayClose() {
    if (!modified_) return true;
    switch (platform::ShowMessage("Вы хотите сохранить все изменения списка, произведенные Вами?", "ВЫХОД",
                                  platform::MessageIcon::Question, platform::MessageButtons::YesNoCancel,
                                  platform::MessageResult::Yes)) {
        // A failed save keeps the window open, while No closes it without saving.
        case platform::MessageResult::Yes: return SaveList();
        case platform::MessageResult::Cancel: return false;
        default: return true;
    }
}
