// The modem watch's table: the label, buttons, exit code and end of connection per line state,
// which ticks have anything to do, and the frames of the connection picture.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/logic/modem_watch.h"
#include "ports/port.h"

namespace {

// Each row pairs a line state with the view ModemStateFor must give. States 1, -5 and -1 have no
// label but differ in whether they end the connection. Only kPortConnected counts as connected,
// and only the open-failed, busy and no-carrier states carry exit codes (3, 1 and 2).
TEST(ModemWatch, EveryStateHasItsLabelExitCodeAndEnd) {
    struct Case {
        int state;
        std::optional<std::string> label;
        bool connected;
        std::optional<int> exitCode;
        bool ends;
    };
    const Case cases[] = {
        {kPortClosed, std::nullopt, false, std::nullopt, false},
        {1, std::nullopt, false, std::nullopt, false},
        {kPortModemInit, "Инициализация модема", false, std::nullopt, false},
        {kPortDialling, "Установка соединения", false, std::nullopt, false},
        {kPortConnected, "Соединение установлено", true, std::nullopt, false},
        {kPortNoInitAnswer, "M\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBC не готов", false, std::nullopt, true},
        {kPortNoDialResult, "Не удается установить соединение", false, std::nullopt, true},
        {kPortCallEnded, "Соединение разорвано", false, std::nullopt, true},
        {-5, std::nullopt, false, std::nullopt, true},
        {kPortOpenFailed, "Модем сообщил об ошибке", false, 3, true},
        {kPortBusy, "Занято", false, 1, true},
        {kPortNoCarrier, "Нет ответа", false, 2, true},
        {-1, std::nullopt, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const ModemStateView view = ModemStateFor(c.state);
        EXPECT_EQ(view.label, c.label);
        EXPECT_EQ(view.connected, c.connected);
        EXPECT_EQ(view.exitCode, c.exitCode);
        EXPECT_EQ(view.endsConnection, c.ends);
    }
}

// A state equal to the last one needs no handling when it is zero or positive, as 4 after 4. A
// negative state is handled even when repeated, as -7 after -7, and any change of state is
// handled.
TEST(ModemWatch, AStateSeenAgainChangesNothingUnlessItIsAFailure) {
    struct Case {
        int state, last;
        bool handled;
    };
    const Case cases[] = {
        {4, 4, false}, {3, 3, false}, {0, 0, false}, {4, 3, true}, {3, 0, true},
        {2, 4, true},  {-7, -7, true}, {-4, 4, true}, {-3, -3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModemStateNeedsHandling(c.state, c.last), c.handled) << c.state << " after " << c.last;
}

// NextPictureFrame gives the next frame and timer interval. Kind 2 counts 0 to 35 and wraps. Kind
// 1 loops 37 to 41 before connecting and 43 to 47 after, at 1000 ms. Kinds 0 and 4 keep their
// frame and interval.
TEST(ModemWatch, PictureFramesRunPerKindAndConnection) {
    struct Case {
        int kind, frame;
        bool connected;
        int interval;
        PictureStep next;
    };
    const Case cases[] = {
        {2, 0, false, 100, {1, 100}},
        {2, 34, false, 100, {35, 100}},
        {2, 35, false, 100, {0, 100}},
        {1, 37, false, 100, {38, 1000}},
        {1, 41, false, 1000, {37, 1000}},
        {1, 43, true, 1000, {44, 1000}},
        {1, 47, true, 1000, {43, 1000}},
        // The watch itself puts frame 43 up when the line connects; the rule alone runs on.
        {1, 41, true, 1000, {42, 1000}},
        {0, 5, false, 250, {5, 250}},
        {4, 0, false, 100, {0, 100}},
    };
    // The trace carries the kind as well as the frame because the same frame number, such as 0,
    // occurs under several kinds.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.frame);
        const PictureStep step = NextPictureFrame(c.kind, c.frame, c.connected, c.interval);
        EXPECT_EQ(step.frame, c.next.frame);
        EXPECT_EQ(step.intervalMs, c.next.intervalMs);
    }
}

}  // namespace
