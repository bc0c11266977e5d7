#pragma once
// What the poll by list needs from outside, as interfaces, so that its scheduling runs against
// the real port manager and read jobs in the program and against scripted ones in tests.

#include <functional>
#include <memory>
#include <string>

#include "platform/local_clock.h"

class HourWindows;
class Port;

// The port manager as the poll uses it.
class PollLines {
public:
    virtual ~PollLines() = default;
    virtual Port* GetSerialPort(const std::string& portName, int baud, bool hwFlow) = 0;
    virtual Port* GetModem(const std::string& phone, const std::string& op) = 0;
    virtual Port* GetSocket(const std::string& address) = 0;
    virtual void ReleasePort(Port* line) = 0;
    virtual bool FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                               int& nextHour) = 0;
    virtual bool ModemPoolIsEmpty() = 0;
};

// What a job publishes for its listener; valid after the codes that announce each.
struct PollJobResults {
    std::string DeviceNumber;
    std::string DayBeginText, DayEndText;
    std::string HourBeginText, HourEndText;
    std::string JurnalDateText;
};

// One read job attached to a row. Destroying it detaches the row; it never ends the job, which
// frees itself after its last code.
class PollJob {
public:
    virtual ~PollJob() = default;
    virtual void ChannelTick() = 0;
    virtual int ChannelIdleTime() = 0;
    virtual void Terminate() = 0;
    // The row index the job's codes name from now on.
    virtual void SetOwnerTag(int ownerTag) = 0;
    virtual PollJobResults Results() const = 0;
};

// Progress of a job, delivered on the user-interface thread while the job waits.
using PollProgress = std::function<void(int ownerTag, int code)>;

struct PollJobRequest {
    int OwnerTag = 0;
    std::string Address;
    Port* Channel = nullptr;
    unsigned char GateNumber = 0;
    bool ReadAll = false;
    bool ReadHourArchive = true;
    int ConnectType = 0;
    PollProgress OnProgress;
};

using PollJobFactory = std::function<std::unique_ptr<PollJob>(PollJobRequest request)>;

// The process-wide settings the poll reads, taken anew at every use.
struct PollSettings {
    int DialMAXNum = 10;
    bool ReadHourArchFlag = true;
    int RS232Speed = 19200;
    bool RtsCtsActive = true;
};

struct PollServices {
    PollLines* lines = nullptr;
    PollJobFactory jobs;
    std::function<PollSettings()> settings;
    std::function<platform::LocalTime()> now;
};
