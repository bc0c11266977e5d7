/*
 * Gives each connection kind a fixed layout and window caption; the braced values follow the field
 * order of ReadWindowLayout.
 */
#include "app/logic/read_window_layout.h"

ReadWindowLayout LayoutFor(int connectType) {
    switch (connectType) {
        case kKindDirect: return {false, "Порт:", 160, false, std::nullopt, true, true, true};
        // TCP/IP starts its picture at frame 0, while the direct kind shows no picture at all.
        case kKindTcp: return {false, "Адрес:", 250, false, 0, true, true, true};
        // Reading over a modem waits until the line is connected.
        case kKindModem: return {false, "Номер:", 200, true, 37, false, false, false};
        case kKindArchiver: return {true, "", 0, false, std::nullopt, false, true, true};
        // kKindLastUsed and every unknown kind land here, with all three buttons off.
        default: return {true, "", 0, false, std::nullopt, false, false, false};
    }
}

std::string KindCaption(int connectType) {
    switch (connectType) {
        case kKindDirect: return "Лорвеникс через прямое соединение";
        case kKindModem: return "Лорвеникс через модем";
        case kKindTcp: return "Лорвеникс через TCP/IP";
        case kKindArchiver: return "Лорвеникс из архиватора";
        default: return "Лорвеникс";
    }
}
