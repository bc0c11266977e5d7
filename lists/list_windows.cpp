/*
 * Fills the main window's makers with functions that create the list windows: the dial list, the
 * device list in a given mode, and a simple list edit over a caption and a section.
 */
#include "lists/list_windows.h"

#include "lists/frm_dial_list.h"
#include "lists/frm_simple_list_edit.h"
#include "lists/frm_telephones.h"

void AddListWindows(ChildWindowMakers& makers) {
    makers.dialListWindow = [](MyBaseForm* opener) -> MyBaseForm* { return new TfrmDialList(opener); };
    makers.deviceListWindow = [](MyBaseForm* opener, int mode) -> MyBaseForm* { return new TfrmTelephones(opener, mode); };
    makers.simpleListWindow = [](MyBaseForm* opener, const QString& caption, const QString& section) -> MyBaseForm* {
        return new TfrmSimpleListEdit(opener, caption, section);
    };
}
