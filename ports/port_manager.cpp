#include "ports/port_manager.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ui_bridge.h"
#include "ports/modem.h"
#include "ports/rs232.h"
#include "ports/tsocket.h"
#include "storage/global_settings.h"

TPortManager* GlobalPortManager = nullptr;

namespace {

bool SameKey(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A modem line does not count against the limit: the line it dials through does.
bool CountsAgainstLimit(const std::string& key) { return key.rfind("mod", 0) != 0; }

}  // namespace

const char* const kEmptyModemPoolText =
    "Ни один модем не определен в списке модемов. См. Установки->Модемы->Список модемов";
const char* const kEmptyModemPoolCaption = "Ошибка в настройках";

TPortManager::TPortManager() { modems_.Load(); }

TPortManager::~TPortManager() { CloseAll(); }

Port* TPortManager::GetSerialPort(const std::string& portName, int baud, bool hwFlow) {
    return HandOut("com" + portName, [&] {
        return std::make_unique<RS232>(static_cast<unsigned>(baud), hwFlow);
    });
}

Port* TPortManager::GetSocket(const std::string& address) {
    return HandOut("tcp" + address, [] { return std::make_unique<TSocket>(); });
}

Port* TPortManager::HandOut(const std::string& key,
                            const std::function<std::unique_ptr<Port>()>& make) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (openCount_ >= GlobalMaxConnections.load() || IsOut(key)) return nullptr;
    Port* line = make().release();
    register_.push_back({key, line});
    ++openCount_;
    return line;
}

bool TPortManager::IsOut(const std::string& key) const {
    return std::any_of(register_.begin(), register_.end(),
                       [&](const Entry& entry) { return SameKey(entry.key, key); });
}

bool TPortManager::ModemPoolIsEmpty() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return modems_.Count() == 0;
}

Port* TPortManager::GetModem(const std::string& phone, const std::string& op) {
    // The message is shown outside the lock: it waits for the user.
    if (ModemPoolIsEmpty()) {
        platform::ShowMessage(kEmptyModemPoolText, kEmptyModemPoolCaption, platform::MessageIcon::None);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string key = "mod" + phone;
    if (IsOut(key)) return nullptr;
    const int index = modems_.AcquireModem(op);
    if (index < 0) return nullptr;
    // The modem line takes its own line from this manager: the lock is re-entrant.
    auto modem = std::make_unique<TModem>(*this, phone, op, modems_.GetItem(index));
    // Destroying a modem line without its own line frees the pool modem again; it has no
    // dialling thread and no call to hang up, so this is quick even under the lock.
    if (modem->GetError() != 0) return nullptr;
    Port* line = modem.release();
    register_.push_back({key, line});
    return line;
}

void TPortManager::ReleasePort(Port* line) {
    if (line == nullptr) return;
    std::list<Entry>::iterator entry;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        entry = std::find_if(register_.begin(), register_.end(), [&](const Entry& candidate) {
            return candidate.line == line && !candidate.releasing;
        });
        if (entry == register_.end()) return;
        // The key stays taken while the line goes, so nobody gets the port or number before
        // it is free; CloseAll and StopAll leave a marked entry alone.
        entry->releasing = true;
    }
    delete line;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (CountsAgainstLimit(entry->key) && openCount_ > 0) --openCount_;
    register_.erase(entry);
}

void TPortManager::CloseAll() {
    std::vector<std::list<Entry>::iterator> taken;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // Marked as ReleasePort marks them: the keys stay taken until the lines are gone, so
        // nobody gets a port or number while its line still holds it.
        for (auto entry = register_.begin(); entry != register_.end(); ++entry) {
            if (entry->releasing) continue;
            entry->releasing = true;
            taken.push_back(entry);
        }
    }
    // Newest first: a modem line goes before the line it dials through, which it still uses
    // to hang up. Its own ReleasePort of that line then finds it marked and leaves the line to
    // this loop.
    for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry) delete (*entry)->line;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (const auto& entry : taken) {
        if (CountsAgainstLimit(entry->key) && openCount_ > 0) --openCount_;
        register_.erase(entry);
    }
}

void TPortManager::StopAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (Entry& entry : register_) {
        if (!entry.releasing) entry.line->Stop();
    }
}

bool TPortManager::FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                                 int& nextHour) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return modems_.FindModemHour(op, hour, deviceHours, nextHour);
}

void TPortManager::ReloadModems() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    modems_.Load();
}

void TPortManager::ReleaseModem(const std::string& address) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    modems_.Release(address);
}

void TPortManager::AddModemError(const std::string& address) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    modems_.AddError(address);
}

void TPortManager::ClearModemErrors(const std::string& address) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    modems_.ClearErrors(address);
}
