#pragma once
// The only place where lines are made and destroyed. It hands out serial, TCP and modem
// lines, keeps a register of every line that is out (keyed "com" + port name, "tcp" + connect
// string, "mod" + telephone number, compared without regard to letter case) so that a port,
// an address or a number has one user at a time, holds the number of serial and TCP lines out
// to GlobalMaxConnections, and owns the modem pool.
//
// Every operation may be called from any thread. One re-entrant lock guards the register, the
// count and the pool; it is never held while a line is destroyed, since a modem hang-up takes
// seconds and a dialling thread may be waiting for the lock meanwhile.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "ports/modem_list.h"
#include "ports/port.h"

class HourWindows;

// What the user is told when a modem line is asked for and the pool holds no modem.
extern const char* const kEmptyModemPoolText;
extern const char* const kEmptyModemPoolCaption;

class TPortManager {
public:
    TPortManager();
    ~TPortManager();  // destroys every line still out
    TPortManager(const TPortManager&) = delete;
    TPortManager& operator=(const TPortManager&) = delete;

    // A new line in state 0 that belongs to the caller alone, or null when the port, address
    // or number is already out or the limit is reached. The caller opens it and gives it back
    // with ReleasePort, whatever its state.
    Port* GetSerialPort(const std::string& portName, int baud, bool hwFlow);
    Port* GetSocket(const std::string& address);
    // A modem line to the number on a pool modem serving the operator now. With no modem in the
    // pool it tells the user so and answers null.
    Port* GetModem(const std::string& phone, const std::string& op);
    // Destroys the line and takes it off the register. A line that is not out (null, or one
    // that CloseAll already destroyed) is left alone.
    void ReleasePort(Port* line);
    // Destroys every line that is out. Only for when no worker is using a line any more.
    void CloseAll();
    // Stops every line that is out, so that every read and write on them returns.
    void StopAll();

    bool FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                       int& nextHour);
    void ReloadModems();
    void ReleaseModem(const std::string& address);
    void AddModemError(const std::string& address);
    void ClearModemErrors(const std::string& address);
    bool ModemPoolIsEmpty() const;

private:
    struct Entry {
        std::string key;
        Port* line;
        bool releasing = false;  // being destroyed by ReleasePort or CloseAll; the key stays taken meanwhile
    };

    // Registers a line made by `make` under the key, when the key is free and the limit allows.
    Port* HandOut(const std::string& key, const std::function<std::unique_ptr<Port>()>& make);
    bool IsOut(const std::string& key) const;

    mutable std::recursive_mutex lock_;
    std::list<Entry> register_;  // in the order handed out; entries stay put while others go
    int openCount_ = 0;          // serial and TCP lines out
    TModemList modems_;
};

// The process-wide port manager: the main window creates it at start-up and destroys it when
// it closes; null outside that time.
extern TPortManager* GlobalPortManager;
