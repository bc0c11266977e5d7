#pragma once
// What the reading window's modem watch does with each state of its modem line, and the frames
// of the connection picture. The watch looks at the line every 500 ms; a state it has shown
// already changes nothing, except a failure, which is handled again so that none is skipped.

#include <optional>
#include <string>

struct ModemStateView {
    std::optional<std::string> label;  // the connection status text; none: unchanged
    bool connected = false;            // read buttons enabled, picture frame 43
    std::optional<int> exitCode;       // what the process exit code becomes
    bool endsConnection = false;       // every failed state ends the connection
};

ModemStateView ModemStateFor(int state);

// Whether a tick that sees `state` after `lastShown` has anything to do.
bool ModemStateNeedsHandling(int state, int lastShown);

// How a tick that saw the call end takes it down, once it has asked a current-values window on
// the line to close. While that window is still there (its poll thread has not let the line go
// yet) the watch looks again in a tick, rather than wait for it in a loop of its own. A running
// job is told to stop; the line then goes back when the job has ended. Otherwise the line goes
// back now and the dial controls are reset.
enum class CallEndStep { WaitForCurrentValues, StopJob, GiveLineBack };
CallEndStep CallEndStepFor(bool currentValuesOpen, bool jobRunning);

// The frame the connected picture starts on.
inline constexpr int kConnectedFrame = 43;

struct PictureStep {
    int frame;
    int intervalMs;
};

// The next frame of the connection picture for the kind: TCP/IP runs frames 0 to 35 every
// 100 ms; a modem runs 37 to 41 while dialling and 43 to 47 once connected, a frame a second;
// other kinds keep their frame.
PictureStep NextPictureFrame(int connectType, int frame, bool connected, int intervalMs);

// What the window shows in the modem kind when no modem line could be had, and when the dial
// could not start.
inline constexpr const char* kDialingText = "Соединяемся c модемом";
inline constexpr const char* kNoModemText = "Ошибка подключения к модему!";
inline constexpr const char* kNoModemHelp[] = {
    "Ошибка подключения к модему!",
    "Возможно ни один модем не определен, либо нет модема для заданного оператора, либо у всех "
    "подходящих модемов нерабочее время.",
    "Смотри список модемов в Установках.",
};
inline constexpr const char* kDialRefusedText = "Соединение не устанавливается!";
inline constexpr const char* kConnectionLostText = "Соединение разорвано";
