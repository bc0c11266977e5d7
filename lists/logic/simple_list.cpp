/*
 * Keeps a list of names read from a section of the options file, sorted without regard to case,
 * together with a selected index. Adding, changing and deleting a name edit the list and then
 * write the whole list back to the same section. A refused write is shown to the user. The two
 * searches move the selection to the next or the previous name that contains a given text.
 */
#include "lists/logic/simple_list.h"

#include <algorithm>

#include "app/logic/input_refusal.h"
#include "platform/text_case.h"
#include "platform/text_collation.h"
#include "platform/ui_bridge.h"

namespace {

bool UserAgrees(const char* question, const char* caption) {
    return platform::ShowMessage(question, caption, platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) == platform::MessageResult::Yes;
}

bool Contains(const std::string& name, const std::string& text) { return name.find(text) != std::string::npos; }

}  // namespace

// Each stored name goes through Insert, so the list is sorted whatever the stored order. Names
// that repeat in the file stay in the list.
SimpleList::SimpleList(TOptions& options, std::string section) : options_(options), section_(std::move(section)) {
    StringList read;
    options_.ReadStrings(section_, read);
    for (const std::string& name : read) Insert(name);
}

// An index outside the list clears the selection to -1.
void SimpleList::Select(int index) { selected_ = index >= 0 && index < int(names_.size()) ? index : -1; }

// Returns the first name equal without regard to case, or -1.
int SimpleList::IndexOf(const std::string& name) const {
    const auto found = std::find_if(names_.begin(), names_.end(),
                                    [&](const std::string& listed) { return platform::EqualIgnoringCase(listed, name); });
    return found == names_.end() ? -1 : int(found - names_.begin());
}

int SimpleList::Insert(const std::string& name) {
    // upper_bound puts a name after the names equal to it. For example, with selection 2, a name
    // inserted at 1 moves the selection to 3.
    const auto place = std::upper_bound(names_.begin(), names_.end(), name, [](const std::string& a, const std::string& b) {
        return platform::LessIgnoringCase(a, b);
    });
    const int index = int(place - names_.begin());
    names_.insert(place, name);
    // The selection stays on the name it was on.
    if (selected_ >= index) ++selected_;
    return index;
}

void SimpleList::AddClick(const std::string& text) {
    if (text.empty()) return;
    // A name already listed in any case is only selected, and nothing is saved.
    if (const int listed = IndexOf(text); listed >= 0) {
        selected_ = listed;
        return;
    }
    Insert(text);
    SaveList();
}

void SimpleList::ChangeClick(const std::string& text) {
    if (selected_ < 0 || text.empty()) return;
    // The user is asked before the text is checked against the list.
    if (!UserAgrees("ВНИМАНИЕ! Изменение строки может привести к нарушению работы тех устройств, где она "
                    "использовалась. Вы действительно хотите изменить текущую строку?",
                    "Изменение"))
        return;
    // If the new text is already listed, the selection moves to it and the old name stays.
    if (const int listed = IndexOf(text); listed >= 0) {
        selected_ = listed;
        return;
    }
    names_.erase(names_.begin() + selected_);
    // The selection is cleared before Insert so that Insert does not shift it; it is then set to
    // the new name's place.
    selected_ = -1;
    selected_ = Insert(text);
    SaveList();
}

void SimpleList::KillClick() {
    if (selected_ < 0) return;
    if (!UserAgrees("ВНИМАНИЕ! Удаление строки может привести к нарушению работы тех устройств, где она "
                    "использовалась. Вы действительно хотите удалить текущую строку?",
                    "Удаление"))
        return;
    names_.erase(names_.begin() + selected_);
    SaveList();
    // The selection stays at the same index, which now holds the next name, or falls back to the
    // last name; an emptied list gives -1.
    selected_ = std::min(selected_, int(names_.size()) - 1);
}

void SimpleList::SearchDownButtonClick(const std::string& text) {
    if (text.empty()) return;
    // The match is an exact substring search that starts after the selection and does not wrap;
    // with no selection it starts at the first name.
    for (int i = selected_ + 1; i < int(names_.size()); ++i)
        if (Contains(names_[i], text)) {
            selected_ = i;
            return;
        }
}

void SimpleList::SearchUpButtonClick(const std::string& text) {
    if (text.empty()) return;
    // With no selection there is nothing above it, so nothing is found.
    for (int i = selected_ - 1; i >= 0; --i)
        if (Contains(names_[i], text)) {
            selected_ = i;
            return;
        }
}

void SimpleList::SaveList() {
    // Any failed write is shown in an error box and leaves the list in memory as edited.
    if (const platform::IniResult result = options_.WriteStrings(section_, names_); !result)
        platform::ShowMessage(result.error, kProgramCaption, platform::MessageIcon::Error);
}
