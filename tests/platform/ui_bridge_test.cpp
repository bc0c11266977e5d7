#include <gtest/gtest.h>

#include <thread>

#include "platform/ui_bridge.h"
#include "support/recording_ui_bridge.h"

TEST(UiBridge, MessagesGoToTheInstalledBridgeAndFallBackToTheConsole) {
    {
        RecordingUiBridge bridge;
        bridge.Answer(platform::MessageResult::Yes);
        auto answer = platform::ShowMessage("Закрыть?", "Завершение программы", platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo, platform::MessageResult::No);
        EXPECT_EQ(answer, platform::MessageResult::Yes);
        ASSERT_EQ(bridge.Messages().size(), 1u);
        EXPECT_EQ(bridge.Messages()[0].caption, "Завершение программы");
        EXPECT_EQ(bridge.Messages()[0].icon, platform::MessageIcon::Question);
    }
    // Without a bridge the default button answers, so a worker never waits for nobody.
    auto answer = platform::ShowMessage("x", "y", platform::MessageIcon::Error, platform::MessageButtons::YesNo,
                                        platform::MessageResult::No);
    EXPECT_EQ(answer, platform::MessageResult::No);
}

// The thread that made the test bridge plays the user-interface thread; without a bridge no
// thread runs timers for the core.
TEST(UiBridge, TellsTheUserInterfaceThread) {
    bool onWorker = true;
    {
        RecordingUiBridge bridge;
        EXPECT_TRUE(platform::IsUiThread());
        std::thread([&] { onWorker = platform::IsUiThread(); }).join();
        EXPECT_FALSE(onWorker);
    }
    EXPECT_FALSE(platform::IsUiThread());
}
