#pragma once
// A plain list of names kept in one section of the settings file (operators, groups), as its
// editor window changes it. The names are kept sorted without regard to case, in the user's
// collation or the Russian alphabet (platform/text_collation.h), and a name that
// differs from a listed one only in letter case counts as listed. Every change is written to
// the settings file at once; a change that the file refuses is reported and stays in the list,
// so the next change writes it too.
//
// Renaming and deleting ask the user first (through the user-interface bridge), since device
// and modem entries that use the name are not touched.

#include <string>

#include "storage/options_file.h"

class SimpleList {
public:
    // Reads the section's names.
    SimpleList(TOptions& options, std::string section);

    const StringList& Names() const { return names_; }
    // The index of the selected name, -1 when none.
    int Selected() const { return selected_; }
    void Select(int index);

    // Adds the text; a listed text is selected instead. An empty text does nothing.
    void AddClick(const std::string& text);
    // Renames the selected name to the text, when the user agrees; a listed text is selected
    // instead. No selection or an empty text does nothing.
    void ChangeClick(const std::string& text);
    // Deletes the selected name, when the user agrees, and selects the name now at its place
    // (the last one when it was the last).
    void KillClick();
    // Selects the next name after (before) the selected one that holds the text, letter case
    // significant. An empty text does nothing.
    void SearchDownButtonClick(const std::string& text);
    void SearchUpButtonClick(const std::string& text);

private:
    int IndexOf(const std::string& name) const;
    // Puts the name at its sorted place; its index.
    int Insert(const std::string& name);
    void SaveList();

    TOptions& options_;
    std::string section_;
    StringList names_;
    int selected_ = -1;
};
