// The hour-archive switch dialog's states per archiver version and flag byte.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/logic/archiver_switch_state.h"

namespace {

// The high and low bytes of the version are each printed in lowercase hexadecimal without padding
// and joined by a dot: 0x010A gives "1.a" and 0x1F00 gives "1f.0".
TEST(ArchiverSwitchState, VersionsShowTheirCaptionInHexadecimal) {
    EXPECT_EQ(ArchiverVersionCaption(0x0105), "Архиватор версии 1.5");
    EXPECT_EQ(ArchiverVersionCaption(0x010A), "Архиватор версии 1.a");
    EXPECT_EQ(ArchiverVersionCaption(0x1F00), "Архиватор версии 1f.0");
    EXPECT_EQ(ArchiverVersionCaption(0x0000), "Архиватор версии 0.0");
}

// Read across the table: 0x0000 and 0x0101 are old and offer nothing. 0x0102 without its flag byte
// asks for it. With the flag, bit 0 set means on and the button offers off. 0x0201 and 0x0305 show
// on with the button disabled, whether or not a flag is given.
TEST(ArchiverSwitchState, EachVersionAndFlagGivesItsState) {
    struct Case {
        unsigned version;
        std::optional<uint8_t> flag;
        bool old, needsFlag;
        std::string state, button;
        int direction;
        bool enabled;
    };
    const Case cases[] = {
        {0x0101, std::nullopt, true, false, "", "", 0, false},
        {0x0000, std::nullopt, true, false, "", "", 0, false},
        {0x0102, std::nullopt, false, true, "", "", 0, false},
        {0x0102, 0x01, false, false, "Включено", "Выключить", kSwitchOff, true},
        {0x0102, 0xFE, false, false, "Выключено", "Включить", kSwitchOn, true},
        {0x0200, 0x03, false, false, "Включено", "Выключить", kSwitchOff, true},
        {0x0201, std::nullopt, false, false, "Включено", "Выключить", kSwitchOff, false},
        {0x0305, 0x00, false, false, "Включено", "Выключить", kSwitchOff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        const ArchiverSwitchView view = ArchiverSwitchFor(c.version, c.flag);
        EXPECT_EQ(view.oldVersion, c.old);
        EXPECT_EQ(view.needsFlag, c.needsFlag);
        EXPECT_EQ(view.stateText, c.state);
        EXPECT_EQ(view.buttonText, c.button);
        EXPECT_EQ(view.direction, c.direction);
        EXPECT_EQ(view.buttonEnabled, c.enabled);
    }
}

// Only bit 0 is set or cleared and the other bits pass through, so 0xFF switched off gives 0xFE,
// and a bit already set stays as it is: 0xA5 switched on gives 0xA5.
TEST(ArchiverSwitchState, ASwitchChangesBitZeroOnly) {
    EXPECT_EQ(SwitchedFlag(0x01, kSwitchOff), 0x00);
    EXPECT_EQ(SwitchedFlag(0xFF, kSwitchOff), 0xFE);
    EXPECT_EQ(SwitchedFlag(0x00, kSwitchOn), 0x01);
    EXPECT_EQ(SwitchedFlag(0xA4, kSwitchOn), 0xA5);
    EXPECT_EQ(SwitchedFlag(0xA5, kSwitchOn), 0xA5);
}

}  // namespace
