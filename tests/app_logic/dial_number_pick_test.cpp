#include "app/logic/dial_number_pick.h"

#include <gtest/gtest.h>

namespace {

TEST(DialNumberPick, OnlyAnActivationAfterTheListWasShownAndNothingTypedIsAPick) {
    struct Case {
        const char* steps;  // s: list shown, t: typed, a: activation (its answer is recorded)
        const char* picks;
    };
    const Case cases[] = {
        {"a", "0"},      // typed text that matches an item, left
        {"sa", "1"},     // picked from the open list
        {"saa", "10"},   // a pick is taken once
        {"sta", "0"},    // the list was open, then the person typed
        {"tsa", "1"},
    };
    for (const Case& c : cases) {
        DialNumberPick pick;
        std::string picks;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's') pick.ListShown();
            if (*step == 't') pick.Typed();
            if (*step == 'a') picks += pick.TakeActivation() ? '1' : '0';
        }
        EXPECT_EQ(picks, c.picks) << c.steps;
    }
}

TEST(DialNumberPick, APickBringsTheOperatorRememberedWithTheItemItShows) {
    const HistoryItems items = {{"5550000", 1}, {"5551234", 2}};
    EXPECT_EQ(OperatorIndexOfPick(items, 1, "5551234"), 2);
    EXPECT_EQ(OperatorIndexOfPick(items, 0, "5550000"), 1);
    EXPECT_EQ(OperatorIndexOfPick(items, 0, "5551234"), 0) << "the box shows another text";
    EXPECT_EQ(OperatorIndexOfPick(items, -1, "5551234"), 0);
    EXPECT_EQ(OperatorIndexOfPick(items, 2, "5551234"), 0);
}

}  // namespace
