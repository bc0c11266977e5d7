#pragma once
// Shows the system's own text for an error code (an errno value) in a modal message box with
// the caption "ОШИБКА СИСТЕМЫ", the error icon and an OK button. Safe from any thread: the box
// goes through the synchronous call into the user-interface thread.

void ShowSystemError(unsigned code);
