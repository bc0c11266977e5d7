#include "lists/list_windows.h"

#include "lists/frm_simple_list_edit.h"

void AddListWindows(ChildWindowMakers& makers) {
    makers.simpleListWindow = [](MyBaseForm* opener, const QString& caption, const QString& section) -> MyBaseForm* {
        return new TfrmSimpleListEdit(opener, caption, section);
    };
}
