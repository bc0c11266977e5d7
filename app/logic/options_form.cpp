#include "app/logic/options_form.h"

#include <atomic>

#include "storage/global_settings.h"
#include "storage/options_file.h"
#include "storage/whole_number.h"

namespace {

constexpr const char* kOptionsCaption = "OPTIONS";
constexpr int kSpeedStep = 2400;

// A number that one edit of the dialog must hold within its bounds.
struct RangeCheck {
    const std::string OptionsForm::*text;
    OptionsControl control;
    int low;
    int high;
    const char* message;
    std::atomic<int>* setting;
};

OptionsRefusal NotANumber(const std::string& text, OptionsControl control) {
    return {"\"" + text + "\" не является целым числом", kProgramCaption, control};
}

std::optional<OptionsRefusal> WriteFailure(const platform::IniResult& result) {
    if (result) return std::nullopt;
    return OptionsRefusal{result.error, kProgramCaption, OptionsControl::None};
}

// Takes the checked values over; stops at the first refusal.
std::optional<OptionsRefusal> TakeOver(const OptionsForm& form) {
    const std::optional<int> speed = ParseWholeNumber(form.speed);
    if (!speed) return NotANumber(form.speed, OptionsControl::Speed);
    if (*speed % kSpeedStep != 0)
        return OptionsRefusal{"Speed must be 19200,38400,57600,115200", kOptionsCaption, OptionsControl::Speed};
    RS232_Speed = *speed;
    RS232_PortName.Set(form.portName);

    const RangeCheck ranges[] = {
        {&OptionsForm::dialTimeOut, OptionsControl::ModemTimeOut, 1, 200,
         "Время ожидания соединения должно быть от 1 до 200", &DialTimeOut},
        {&OptionsForm::tryCount, OptionsControl::TryCount, 1, 100,
         "Количество повторных попыток соединения должно быть от 1 до 100", &DialMAXNum},
        {&OptionsForm::maxConnections, OptionsControl::MaxConnections, 1, 100,
         "Количество одновременных соединений должно быть от 1 до 100", &GlobalMaxConnections},
    };
    for (const RangeCheck& range : ranges) {
        const std::string& text = form.*range.text;
        const std::optional<int> value = ParseWholeNumber(text);
        if (!value) return NotANumber(text, range.control);
        if (*value < range.low || *value > range.high) return OptionsRefusal{range.message, kOptionsCaption, range.control};
        *range.setting = *value;
    }
    RTS_CTS_Active = form.rtsCts;
    ReadHourArchFlag = form.readHourArch;
    GlobalCurDataIfModemFlag = form.curDataIfModem;
    return std::nullopt;
}

std::optional<OptionsRefusal> WriteSettings(const OptionsForm& form, TOptions& options) {
    if (auto failure = WriteFailure(options.WriteString("RS232_PortName", RS232_PortName.Get()))) return failure;
    const std::pair<const char*, int> numbers[] = {
        {"RS232_Speed", RS232_Speed},
        {"DialTimeOut", DialTimeOut},
        {"DialMAXNum", DialMAXNum},
        {"RTS_CTS_Active", RTS_CTS_Active ? 1 : 0},
        {"ReadHourArchFlag", ReadHourArchFlag ? 1 : 0},
        {"GlobalCurDataIfModemFlag", GlobalCurDataIfModemFlag ? 1 : 0},
        {"GlobalMaxConnections", GlobalMaxConnections},
    };
    for (const auto& [key, value] : numbers)
        if (auto failure = WriteFailure(options.WriteInteger(key, value))) return failure;

    // Each main button is taken over and then written, one after the other.
    const std::tuple<std::atomic<bool>*, bool, const char*> buttons[] = {
        {&OnOneDevice, form.onOneDevice, "OnOneDevice"},
        {&OnArchivator, form.onArchivator, "OnArchivator"},
        {&OnDialList, form.onDialList, "OnDialList"},
        {&OnCurrentDataList, form.onCurrentDataList, "OnCurrentDataList"},
    };
    for (const auto& [setting, shown, key] : buttons) {
        *setting = shown;
        if (auto failure = WriteFailure(options.WriteInteger(key, shown ? 1 : 0))) return failure;
    }
    return std::nullopt;
}

}  // namespace

OptionsForm LoadOptionsForm() {
    OptionsForm form;
    form.speed = std::to_string(RS232_Speed.load());
    form.portName = RS232_PortName.Get();
    form.dialTimeOut = std::to_string(DialTimeOut.load());
    form.tryCount = std::to_string(DialMAXNum.load());
    form.maxConnections = std::to_string(GlobalMaxConnections.load());
    form.rtsCts = RTS_CTS_Active;
    form.readHourArch = ReadHourArchFlag;
    form.curDataIfModem = GlobalCurDataIfModemFlag;
    form.onOneDevice = OnOneDevice;
    form.onArchivator = OnArchivator;
    form.onDialList = OnDialList;
    form.onCurrentDataList = OnCurrentDataList;
    return form;
}

std::optional<OptionsRefusal> SaveOptionsForm(const OptionsForm& form, TOptions& options) {
    if (auto refusal = TakeOver(form)) return refusal;
    return WriteSettings(form, options);
}
