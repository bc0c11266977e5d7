/*
 * Checks ActivityButtonPlaces. A button shows only when both its setting and its window flag are
 * true. Shown buttons stack from top 12 in steps of 56, and each hidden one reports the top that
 * the next shown button takes.
 */
#include "app/logic/main_buttons.h"

#include <gtest/gtest.h>

TEST(MainButtons, ShownButtonsStandWithoutGapsAndEachNeedsItsSettingAndItsWindow) {
    using Places = std::vector<std::pair<bool, int>>;
    const auto places = [](std::vector<bool> wanted, std::vector<bool> opens) {
        Places out;
        for (const ActivityButtonPlace& place : ActivityButtonPlaces(wanted, opens)) out.emplace_back(place.shown, place.top);
        return out;
    };
    EXPECT_EQ(places({true, true, true, true}, {true, true, true, true}),
              (Places{{true, 12}, {true, 68}, {true, 124}, {true, 180}}));
    // The second is switched off in the settings, the third's window is missing.
    EXPECT_EQ(places({true, false, true, true}, {true, true, false, true}),
              (Places{{true, 12}, {false, 68}, {false, 68}, {true, 68}}));
    EXPECT_EQ(places({false, false}, {true, true}), (Places{{false, 12}, {false, 12}}));
}
