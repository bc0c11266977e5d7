/*
 * Runs one read job on its own worker thread, from launch to the end codes. Launch creates the job
 * on the heap, stores the folder and starts the thread, and returns null when Start fails. Execute
 * sends code 1 and, when the job owns its line, waits for it to connect. It then runs the body,
 * swallowing any exception, gives back an owned line after code 22 and ends with code 21.
 * SetProgress carries every code to the user-interface thread. channelLock_ guards Channel between
 * the worker's GiveBackLine and the watchdog calls made from the user-interface thread.
 */
#include "reader/lorvenixive_data.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/sliced_wait.h"
#include "platform/ui_bridge.h"
#include "ports/port_manager.h"
#include "protocol/read_status.h"

namespace {

// How often the job looks at its line while it waits for the connection.
constexpr std::chrono::milliseconds kLinePollPause{100};
// The pause is cut into slices so that a terminate request ends the wait at once.
constexpr std::chrono::milliseconds kPauseSlice{10};

// Built once on the first call, as a function-local static. Codes listed with empty text return an
// empty string; codes not listed at all, such as 27 or 99, get the fallback text in GetStatusText.
const std::map<int, std::string>& StatusTexts() {
    static const std::map<int, std::string> texts = {
        {0, ""},
        {1, "Устанавливаем канал связи"},
        {2, "Устанавливаем связь со шлюзом"},
        {3, "Устанавливаем связь с прибором"},
        {4, "Устанавливаем связь с архиватором"},
        {5, "Передача данных завершена без ошибок"},
        {6, "Номер прибора получен"},
        {7, "Получаем конфигурацию прибора"},
        {8, "Получаем часовой архив"},
        {9, "Получаем суточный архив"},
        {10, "Получаем текущие данные"},
        {11, "Получаем журнал"},
        {12, "Суточный архив пуст"},
        {13, "Часовой архив пуст"},
        {14, "Суточный архив: нет новых данных"},
        {15, "Часовой архив: нет новых данных"},
        {16, "Журнал не передается"},
        {17, "Журнал: нет новых данных"},
        {18, ""},
        {19, ""},
        {20, ""},
        {21, ""},
        {22, "Закрываем канал связи"},
        {23, "Получаем месячный архив"},
        {24, "Месячный архив пуст"},
        {25, "Месячный архив: нет новых данных"},
        {26, ""},
        {100, "Канал связи не устанавливает соединение"},
        {101, "Канал связи не принимает"},
        {102, "Канал связи не передает"},
        {103, "Удаленный шлюз с нужным номером не найден"},
        {104, "Нет связи с прибором"},
        {105, "Неверные данные в архиваторе"},
        {106, "Не могу записать в файл архив суток"},
        {107, "Не могу записать в файл архив часов"},
        {108, "Не могу записать в файл журнал"},
        {109, "Текущие данные небыли записаны"},
        {110, "Не могу записать в файл архив месяцев"},
        {111, "Архиватор пуст"},
    };
    return texts;
}

}  // namespace

LorvenixiveDataClass::LorvenixiveDataClass(int OwnerTag, bool OwnPort, std::string ConnectString,
                                           Port* Channel, unsigned char GateNumber,
                                           TReaderProgressEvent OnProgress, bool ReadAll,
                                           bool ReadHourArchive, int ConnectType, ReadJobBody body)
    : Channel(Channel),
      GateNumber(GateNumber),
      OnProgress(std::move(OnProgress)),
      ConnectType(ConnectType),
      OwnerTag(OwnerTag),
      OwnPort(OwnPort),
      ReadAll(ReadAll),
      ReadHourArchive(ReadHourArchive),
      ConnectString(std::move(ConnectString)),
      body_(std::move(body)) {}

LorvenixiveDataClass* LorvenixiveDataClass::Launch(int OwnerTag, bool OwnPort,
                                                   std::string ConnectString, Port* Channel,
                                                   unsigned char GateNumber,
                                                   TReaderProgressEvent OnProgress, bool ReadAll,
                                                   bool ReadHourArchive, int ConnectType,
                                                   std::filesystem::path Folder) {
    // This overload takes its body from DefaultReadJobBody for the connect type.
    return Launch(OwnerTag, OwnPort, std::move(ConnectString), Channel, GateNumber,
                  std::move(OnProgress), ReadAll, ReadHourArchive, ConnectType, std::move(Folder),
                  DefaultReadJobBody(ConnectType));
}

LorvenixiveDataClass* LorvenixiveDataClass::Launch(int OwnerTag, bool OwnPort,
                                                   std::string ConnectString, Port* Channel,
                                                   unsigned char GateNumber,
                                                   TReaderProgressEvent OnProgress, bool ReadAll,
                                                   bool ReadHourArchive, int ConnectType,
                                                   std::filesystem::path Folder, ReadJobBody body) {
    auto* job = new LorvenixiveDataClass(OwnerTag, OwnPort, std::move(ConnectString), Channel,
                                         GateNumber, std::move(OnProgress), ReadAll,
                                         ReadHourArchive, ConnectType, std::move(body));
    // Set before Start, so the thread sees the folder from its first step.
    job->Folder = std::move(Folder);
    return job->Start() ? job : nullptr;
}

void LorvenixiveDataClass::Execute() {
    SetProgress(kStatusOpeningChannel);
    try {
        // The body runs only when the job does not own its line or the line has connected; an
        // empty body is skipped.
        if ((!OwnPort || WaitForLine()) && body_) body_(*this);
    } catch (...) {
        // Nobody above this thread could handle it; the listeners still get the end codes.
    }
    // A job that was given no line has none to give back.
    if (OwnPort && Channel != nullptr) {
        // Only a job that owns its line and still holds it sends code 22 and returns the line.
        SetProgress(kStatusClosingChannel);
        GiveBackLine();
    }
    // Sent on every path, after any exception and after termination.
    SetProgress(kStatusJobEnded);
}

bool LorvenixiveDataClass::WaitForLine() {
    // An owning job without a line is treated as a failed connection: code 100.
    if (Channel == nullptr) {
        SetProgress(kStatusChannelFailed);
        return false;
    }
    for (;;) {
        if (Terminated()) return false;
        // The state is read anew on each pass. A closed line is opened and then polled again. Any
        // other non-negative state that is not connected just waits, and the loop has no time
        // limit of its own, so it ends only on connection, failure or termination.
        const int state = Channel->state.load();
        if (state == kPortConnected) return true;
        if (state < 0) {
            SetProgress(kStatusChannelFailed);
            return false;
        }
        // Its result shows in the state; a modem line reaches it later, on its dialling thread.
        if (state == kPortClosed) Channel->Open(ConnectString);
        // Waits 100 ms in 10 ms slices, so a terminate request is noticed within about one slice.
        PauseUnlessTerminated();
    }
}

void LorvenixiveDataClass::PauseUnlessTerminated() {
    platform::PauseUnlessStopped(kLinePollPause, kPauseSlice, [this] { return Terminated(); });
}

void LorvenixiveDataClass::GiveBackLine() {
    Port* line = nullptr;
    {
        // Swapped under the lock, so ChannelTick and ChannelIdleTime see either the line or null.
        // The port is released after the lock is dropped.
        std::lock_guard<std::mutex> guard(channelLock_);
        line = Channel;
        Channel = nullptr;
    }
    if (GlobalPortManager != nullptr) GlobalPortManager->ReleasePort(line);
}

void LorvenixiveDataClass::ClearBehind(int length) {
    // Zeroes the data area from RecvData plus length to the buffer's end, with length clamped to 0
    // through 1025. For example, 10 clears RecvData[10] to RecvData[1024], -5 clears the whole
    // area and 2000 clears nothing.
    std::fill(RecvData + std::clamp(length, 0, int(RecvBuffer.end() - RecvData)), RecvBuffer.data() + RecvBuffer.size(),
              uint8_t{0});
}

bool LorvenixiveDataClass::CloseFiles() {
    bool closed = true;
    if (MainFile != nullptr) closed = MainFile->Close();
    // Close runs before the &&, so the totals file is closed even when the main file failed. The
    // result is false if either close failed.
    if (TotalsFile != nullptr) closed = TotalsFile->Close() && closed;
    // Both pointers are dropped whatever the close results.
    MainFile.reset();
    TotalsFile.reset();
    return closed;
}

void LorvenixiveDataClass::SetProgress(int code) {
    // Stored before the hand-off, because DoProgress reads LastCode when it runs on the
    // user-interface thread.
    LastCode = code;
    if (OnProgress) platform::RunOnUiThread([this] { DoProgress(); });
}

void LorvenixiveDataClass::DoProgress() {
    if (OnProgress) OnProgress(OwnerTag, LastCode);
}

std::string LorvenixiveDataClass::GetStatusText(int code) {
    const auto& texts = StatusTexts();
    const auto found = texts.find(code);
    return found != texts.end() ? found->second : "Не известный код";
}

void LorvenixiveDataClass::ChannelTick() {
    std::lock_guard<std::mutex> guard(channelLock_);
    // Counts nothing when the line has already been given back.
    if (Channel != nullptr) Channel->IncIdle();
}

int LorvenixiveDataClass::ChannelIdleTime() {
    std::lock_guard<std::mutex> guard(channelLock_);
    // Returns 0 once the job holds no line.
    return Channel != nullptr ? Channel->GetIdle() : 0;
}
