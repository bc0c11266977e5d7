#pragma once
// The rows of the list window without its widgets: one of the three entry lists of the
// settings file (devices, modems, the current-data devices) with each row's check mark, the
// selected rows and the focused one, and every change the window makes to them.
//
// Enabled entries are kept free of duplicates: devices with the same address, connection kind
// and gateway number, modems with the same address and attachment. A duplicate is reported to
// the user and the row stays (or becomes) disabled; on opening, of several enabled duplicates
// the last stays enabled. The check mark of a row and its entry's enabled field always agree.
//
// Nothing is written before SaveList, except that copying devices into the current-data list
// writes that list at once. Entries of the file that the list cannot show (another number of
// fields) are no rows, but every write of their section keeps them, after the rows: nothing
// the user did not delete is lost by a save.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/options_file.h"

enum ListMode { kDeviceListMode = 0, kModemListMode = 1, kCurDataListMode = 2 };

struct ListRow {
    FieldList entry;
    bool checked = false;
    bool selected = false;
    bool operator==(const ListRow&) const = default;
};

class TelephonesList {
public:
    // What the list reaches outside itself.
    struct Services {
        TOptions* options = nullptr;
        // Rebuilds the modem pool after the modem list was saved.
        std::function<void()> reloadModems;
        // Shows the mode's entry editor on the entry; true when the user confirmed it.
        std::function<bool(FieldList& entry, bool isNew)> editEntry;
    };

    // Loads the mode's list and resolves the duplicates among its enabled entries.
    TelephonesList(int mode, Services services);

    int Mode() const { return mode_; }
    const std::vector<ListRow>& Rows() const { return rows_; }
    bool Modified() const { return modified_; }
    // The focused row, -1 when the list is empty.
    int Current() const { return current_; }
    // The view's focus and selection, taken before each action.
    void SetCurrent(int row);
    void SetSelected(const std::vector<bool>& selected);

    // Enables the row unless its entry duplicates another enabled entry; false on a duplicate.
    bool EnableItem(int row, const std::string& reason);
    void DisableItem(int row);
    // Show the duplicate message and answer true when the entry duplicates the entry of an
    // enabled row other than excludeRow (-1: none): a device with the same address, connection
    // kind and gateway number; a modem with the same address and attachment.
    bool IsDeviceDuplicate(const FieldList& entry, int excludeRow, const std::string& reason) const;
    bool IsModemDuplicate(const FieldList& entry, int excludeRow, const std::string& reason) const;
    int CheckedCount() const;

    void AddClick();
    void ChangeClick();
    void KillClick();
    void UnBlockButtonClick();
    void BlockButtonClick();
    // The user set or cleared the check mark of the focused row.
    void ClickCheck(bool checkedNow);
    void UpButtonClick();
    void DownButtonClick();
    void ToCurrentListClick();
    void SearchDownButtonClick(const std::string& text);
    void SearchUpButtonClick(const std::string& text);
    void OnAllButtonClick();
    void OffAllButtonClick();
    void OnGroupButtonClick(const std::string& group);
    void OffGroupButtonClick(const std::string& group);
    void OnRow(int row);
    void OffRow(int row);
    // The entries the current-values window shows for "Включенные": the checked rows in list
    // order; nothing (after telling the user) when no row is checked.
    std::optional<std::vector<FieldList>> CheckedEntries() const;

    // Writes the rows to the mode's section; the modem list then rebuilds the modem pool.
    // False, after telling the user, when the file refused the write.
    bool SaveList();
    // Closing: asks whether to save a modified list; false when the window is to stay open.
    bool MayClose();

private:
    std::string EnableReason() const;
    void SelectOnly(int row);
    void MoveCurrent(int step);
    void Search(const std::string& text, int step);
    bool Ask(const char* question, const char* caption) const;
    // The duplicate test of the list's mode.
    bool IsDuplicateInMode(const FieldList& entry, int excludeRow, const std::string& reason) const;
    // True when an enabled row other than excludeRow holds an entry the test matches.
    bool HasEnabledMatch(int excludeRow, const std::function<bool(const FieldList&)>& matches) const;
    bool EditUntilUnique(FieldList& entry, bool isNew, int excludeRow, const std::string& reason);

    int mode_;
    Services services_;
    std::vector<ListRow> rows_;
    // The section's entries that are no rows, as the file holds them.
    StringList unreadable_;
    int current_ = -1;
    bool modified_ = false;
};
