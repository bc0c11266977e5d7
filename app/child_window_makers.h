#pragma once
// How the main window makes the windows its buttons and command-line modes open. A button
// whose window is not part of the program is left out of its column, so nothing on screen
// offers what the program cannot do; a command-line mode that needs such a window says so.

#include <QString>
#include <functional>
#include <optional>
#include <string>

class MyBaseForm;

// What the program says where a window it does not have yet would open.
inline constexpr const char* kWindowNotAvailableText = "Эта функция в данной версии программы пока недоступна.";
class QWidget;

struct ChildWindowMakers {
    // The reading window for a connection kind (0 serial, 1 modem, 2 TCP/IP, 4 archiver, 5 the
    // kind used last). With a dial number it is a command-line reading: the window takes the
    // number (or address and port) and starts with an empty comment.
    std::function<MyBaseForm*(MyBaseForm* opener, int connectType,
                              const std::optional<std::string>& dialNumber)>
        readWindow;
    std::function<MyBaseForm*(MyBaseForm* opener)> dialListWindow;
    // 0 the device list, 1 the modem list, 2 the current-data list.
    std::function<MyBaseForm*(MyBaseForm* opener, int mode)> deviceListWindow;
    std::function<MyBaseForm*(MyBaseForm* opener, const QString& caption, const QString& section)>
        simpleListWindow;
    // Modal dialogs: they return when closed.
    std::function<void(QWidget* owner)> optionsDialog;
    std::function<void(QWidget* owner)> archiverSwitchDialog;
};
