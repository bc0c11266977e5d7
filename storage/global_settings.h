#pragma once
// The program settings of section "Options" that the whole process reads, named after their
// INI keys. The main window loads them at start-up and the settings dialog changes them; lines,
// jobs and windows read them from any thread, so every value is safe to read concurrently.

#include <atomic>
#include <mutex>
#include <string>

// A text setting that any thread may read while the user-interface thread replaces it.
class SharedText {
public:
    explicit SharedText(std::string initial) : value_(std::move(initial)) {}
    std::string Get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return value_;
    }
    void Set(std::string value) {
        std::lock_guard<std::mutex> guard(lock_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex lock_;
    std::string value_;
};

extern SharedText RS232_PortName;                   // "COM1": the archiver's port when no USB port is found
extern std::atomic<int> RS232_Speed;                // 19200 baud
extern std::atomic<bool> RTS_CTS_Active;            // true
extern std::atomic<int> DialTimeOut;                // 200 s per byte of a dial result
extern std::atomic<int> DialMAXNum;                 // 10 attempts per device in a poll by list
extern std::atomic<bool> ReadHourArchFlag;          // true
extern std::atomic<bool> GlobalCurDataIfModemFlag;  // false
extern std::atomic<int> GlobalMaxConnections;       // 16 serial and TCP lines at once
extern std::atomic<bool> OnOneDevice;               // true
extern std::atomic<bool> OnArchivator;              // true
extern std::atomic<bool> OnDialList;                // true
extern std::atomic<bool> OnCurrentDataList;         // true
