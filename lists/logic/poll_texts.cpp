/*
 * Turns row states, times and entries into the poll window's texts. One table maps each state to
 * its short list text and its longer detail text. The remaining functions format the pause until
 * the next attempt, the run captions, the attempt counter, the attempt log frame and the entry's
 * fault.
 */
#include "lists/logic/poll_texts.h"

#include <chrono>
#include <cstdio>

#include "app/logic/gate_number_text.h"
#include "lists/logic/device_data_item.h"

namespace {

struct StateTexts {
    int state;
    const char* list;
    const char* detail;
};

// A state missing from this table gets empty texts, and the table's order is the order
// AllRowStateListTexts returns.
constexpr StateTexts kStateTexts[] = {
    {kRowWaiting, "Ждет", "Ожидает начало соединения"},
    {kRowDone, "Завершено", "ОК. Соединение завершено"},
    {kRowFailed, "Ошибка связи", "Ошибка. Соединение завершено"},
    {kRowInterrupted, "Прервано", "Соединение прервано"},
    {kRowNoModem, "Нет модема", "Нет модема с нужным оператором и интервалом"},
    {kRowConnecting, "Соединяется", "Устанавливает соединение"},
    {kRowTransferring, "Передача данных", "Передача данных"},
    {kRowFinishing, "Завершается", "Соединение завершается"},
};

const StateTexts* Find(int state) {
    for (const StateTexts& texts : kStateTexts) {
        if (texts.state == state) return &texts;
    }
    return nullptr;
}

// Pads to at least two digits, so 7 gives "07".
std::string TwoDigits(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02ld", value);
    return text;
}

}  // namespace

const char* const kAttemptEndLogLine = "==== Попытка завершена ====";

std::string RowStateListText(int state) {
    const StateTexts* texts = Find(state);
    return texts != nullptr ? texts->list : "";
}

std::vector<std::string> AllRowStateListTexts() {
    std::vector<std::string> texts;
    for (const StateTexts& state : kStateTexts) texts.emplace_back(state.list);
    return texts;
}

std::string RowStateDetailText(int state) {
    const StateTexts* texts = Find(state);
    return texts != nullptr ? texts->detail : "";
}

bool RowStateIsRed(int state) {
    return state == kRowFailed || state == kRowInterrupted || state == kRowNoModem;
}

std::string PauseText(platform::LocalTime nextTime, platform::LocalTime tickTime) {
    using namespace std::chrono;
    // A time already past counts as a wait of 0.
    const long wait = std::max(0L, static_cast<long>((nextTime - tickTime).count()));
    // For example, a wait of 45 gives "45 сек.", and a wait of 125 gives "> 2 мин.", since the
    // minutes are rounded down.
    if (wait < 60) return std::to_string(wait) + " сек.";
    if (wait < 600) return "> " + std::to_string(wait / 60) + " мин.";
    const auto day = floor<days>(nextTime);
    const hh_mm_ss<seconds> clock{nextTime - day};
    const std::string hourMinute =
        TwoDigits(clock.hours().count()) + ":" + TwoDigits(clock.minutes().count());
    // Longer waits show the clock time, with the day and month added when the next attempt falls
    // on a later day than the tick.
    if (day == floor<days>(tickTime)) return "До " + hourMinute;
    const year_month_day date{day};
    return TwoDigits(static_cast<unsigned>(date.day())) + "-" +
           TwoDigits(static_cast<unsigned>(date.month())) + " " + hourMinute;
}

std::string PollWindowCaption(bool running) {
    return std::string("Опрос приборов по списку. Состояние: ") + (running ? "РАБОТАЕТ" : "СТОП");
}

std::string PollExitCaption(bool running) { return running ? "СТОП" : "Закрыть"; }

std::string AttemptCounterText(int attempts, int maximum) {
    return std::to_string(attempts) + "/" + std::to_string(maximum);
}

std::string GateColumnText(const TDeviceDataItem& item) { return ListedGateText(item.Device.GateField); }

std::string EntryFaultText(const TDeviceDataItem& item) {
    // A missing address is reported first; only a row that has one has its gateway field checked.
    if (item.Device.Address.empty()) return "Ошибка в списке приборов: не задан телефон, адрес или порт прибора";
    return ListedGateFault(item.Device.GateField);
}

std::string AttemptStartLogLine(int attempt) {
    return "===== Попытка связи " + std::to_string(attempt) + " =====";
}
