/*
 * Fills the settings dialog from the process-wide settings, and on "Ok" takes the edited values
 * over and writes them to the options file. SaveOptionsForm runs TakeOver first and WriteSettings
 * only when nothing was refused. Each value takes effect the moment it passes, so a refusal or a
 * failed write leaves the earlier values in effect. Refusals carry the text, the caption and the
 * control to focus.
 */
#include "app/logic/options_form.h"

#include <atomic>

#include "storage/global_settings.h"
#include "storage/numeric_settings.h"
#include "storage/options_file.h"
#include "storage/whole_number.h"

namespace {

constexpr const char* kOptionsCaption = "OPTIONS";

// A number that one edit of the dialog must hold within its setting's limits.
struct NumberCheck {
    // A pointer to a member picks which edit of the form the check reads, so one TakeNumber serves
    // every numeric edit.
    const std::string OptionsForm::*text;
    OptionsControl control;
    // TakeNumber writes the accepted value through this setting's value pointer; Accepts holds its
    // limits.
    const NumericSetting& setting;
    const char* message;
};

OptionsRefusal NotANumber(const std::string& text, OptionsControl control) {
    // Text that is no whole number is refused under the program caption, unlike an out-of-range
    // number, which gets "OPTIONS".
    return {"\"" + text + "\" не является целым числом", kProgramCaption, control};
}

std::optional<OptionsRefusal> WriteFailure(const platform::IniResult& result) {
    // A failed write carries its own error text and focuses no control.
    if (result) return std::nullopt;
    return OptionsRefusal{result.error, kProgramCaption, OptionsControl::None};
}

// Takes the edit's number over into its setting when the setting accepts it.
std::optional<OptionsRefusal> TakeNumber(const OptionsForm& form, const NumberCheck& check) {
    const std::string& text = form.*check.text;
    const std::optional<int> value = ParseWholeNumber(text);
    // Parsing comes first, so "abc" is refused as not a number before any range check.
    if (!value) return NotANumber(text, check.control);
    if (!check.setting.Accepts(*value)) return OptionsRefusal{check.message, kOptionsCaption, check.control};
    *check.setting.value = *value;
    return std::nullopt;
}

// Takes the checked values over; stops at the first refusal.
std::optional<OptionsRefusal> TakeOver(const OptionsForm& form) {
    // Speed is checked first. The port name is then taken without any check, so a later refusal
    // leaves both in effect.
    if (auto refusal = TakeNumber(form, {&OptionsForm::speed, OptionsControl::Speed, numeric_settings::kSpeed,
                                         "Speed must be 19200,38400,57600,115200"}))
        return refusal;
    RS232_PortName.Set(form.portName);

    // The array order is the order of refusal. With dial time-out "0" and try count "500", the
    // dialog refuses the time-out and the try count is never taken.
    const NumberCheck ranges[] = {
        {&OptionsForm::dialTimeOut, OptionsControl::ModemTimeOut, numeric_settings::kDialTimeOut,
         "Время ожидания соединения должно быть от 1 до 200"},
        {&OptionsForm::tryCount, OptionsControl::TryCount, numeric_settings::kDialMAXNum,
         "Количество повторных попыток соединения должно быть от 1 до 100"},
        {&OptionsForm::maxConnections, OptionsControl::MaxConnections, numeric_settings::kMaxConnections,
         "Количество одновременных соединений должно быть от 1 до 100"},
    };
    for (const NumberCheck& range : ranges)
        if (auto refusal = TakeNumber(form, range)) return refusal;
    // The check boxes are taken only once every number has passed.
    RTS_CTS_Active = form.rtsCts;
    ReadHourArchFlag = form.readHourArch;
    GlobalCurDataIfModemFlag = form.curDataIfModem;
    return std::nullopt;
}

std::optional<OptionsRefusal> WriteSettings(const OptionsForm& form, TOptions& options) {
    // The port name is written first. Any failed write stops here, leaving the keys after it
    // unwritten.
    if (auto failure = WriteFailure(options.WriteString("RS232_PortName", RS232_PortName.Get()))) return failure;
    // Keys are written in this order; flags are written as 1 or 0.
    const std::pair<std::string_view, int> numbers[] = {
        {numeric_settings::kSpeed.key, RS232_Speed},
        {numeric_settings::kDialTimeOut.key, DialTimeOut},
        {numeric_settings::kDialMAXNum.key, DialMAXNum},
        {"RTS_CTS_Active", RTS_CTS_Active ? 1 : 0},
        {"ReadHourArchFlag", ReadHourArchFlag ? 1 : 0},
        {"GlobalCurDataIfModemFlag", GlobalCurDataIfModemFlag ? 1 : 0},
        {numeric_settings::kMaxConnections.key, GlobalMaxConnections},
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
        // Each button's setting changes before its write, so a failed write leaves that button
        // changed and the later ones as they were.
        if (auto failure = WriteFailure(options.WriteInteger(key, shown ? 1 : 0))) return failure;
    }
    return std::nullopt;
}

}  // namespace

OptionsForm LoadOptionsForm() {
    OptionsForm form;
    // The atomic settings are read once each and shown as decimal text.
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
    // WriteSettings runs only when every value has been taken over.
    if (auto refusal = TakeOver(form)) return refusal;
    return WriteSettings(form, options);
}
