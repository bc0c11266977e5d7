#pragma once
// What the archiver's hour-archive switch dialog shows for the archiver's version and its
// hour-archive flag byte, and the byte a switch writes back.

#include <cstdint>
#include <optional>
#include <string>

// The archiver's cells: the version (two bytes, most significant first) and the flag byte
// whose bit 0 says that hour archives are recorded.
inline constexpr uint8_t kArchiverVersionType = 0xEF;
inline constexpr uint8_t kArchiverVersionAddress = 0x0F;
inline constexpr int kArchiverVersionCell = 0x4000;
inline constexpr uint8_t kHourFlagType = 0x87;
inline constexpr uint8_t kHourFlagAddress = 0x50;
inline constexpr int kHourFlagCell = 0;

// The next switch: 1 turns hour archives off, 2 turns them on.
enum SwitchDirection : int { kSwitchOff = 1, kSwitchOn = 2 };

struct ArchiverSwitchView {
    bool oldVersion = false;        // too old to switch: a message says so, nothing changes
    bool needsFlag = false;         // the flag byte must be read to know the state
    std::string stateText;          // "Включено" / "Выключено"; empty: unchanged
    std::string buttonText;
    int direction = 0;
    bool buttonEnabled = false;
};

// "Архиватор версии " and the major and minor bytes in lower-case hexadecimal.
std::string ArchiverVersionCaption(unsigned version);
// The state for the version; for versions that keep the flag, call again with it.
ArchiverSwitchView ArchiverSwitchFor(unsigned version, std::optional<uint8_t> flag = std::nullopt);
// The flag byte with bit 0 set as the direction asks and every other bit as read.
uint8_t SwitchedFlag(uint8_t flag, int direction);

inline constexpr const char* kOldArchiverText = "Архиватор старой версии! Обратитесь к разработчику.";
inline constexpr const char* kOldArchiverCaption = "СТАРАЯ ВЕРСИЯ";
