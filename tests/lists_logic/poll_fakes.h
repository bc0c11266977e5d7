/*
 * Records what the scheduler asks of its services so tests can check it afterwards. FakeLines owns
 * every FakeLine it grants in `out` and deletes each one on release or in its destructor. It
 * counts grants, releases, modem requests and releases of lines it never gave. FakeJob writes each
 * call it gets into a JobRecord that it shares with the test, so the record outlives the job and
 * still shows the job's end. Tests set fields such as cap, poolEmpty or errorOfNextLine before the
 * scheduler asks for a line.
 */
#pragma once
// Scripted stand-ins for the poll's services: a port manager with a cap, one user per key and a
// modem pool by operator, and read jobs whose codes the test sends.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lists/logic/poll_services.h"
#include "ports/port.h"
#include "storage/hour_windows.h"

// Opening always succeeds, reads return nothing and writes report every byte written, so no data
// flows; only the Port fields that tests set, lastError and state, change what the scheduler sees.
class FakeLine final : public Port {
public:
    bool Open(const std::string&) override { return true; }
    void Read(uint8_t*, unsigned, unsigned& got) override { got = 0; }
    void Write(const uint8_t*, unsigned count, unsigned& put) override { put = count; }
};

class FakeLines final : public PollLines {
public:
    ~FakeLines() override {
        for (auto& [key, line] : out) delete line;
    }
    // Keys carry a kind prefix, so a serial port and a socket with the same name never collide;
    // asking for "COM1" while "comCOM1" is out gets nullptr, one user per key.
    Port* GetSerialPort(const std::string& name, int, bool) override { return Grant("com" + name); }
    Port* GetSocket(const std::string& address) override { return Grant("tcp" + address); }
    Port* GetModem(const std::string& phone, const std::string& op) override {
        // Counted before any refusal, so a test can prove the scheduler never asked, as with an
        // empty pool.
        ++modemRequests;
        if (poolEmpty || operators.count(op) == 0) return nullptr;
        return Grant("mod" + phone);
    }
    // Finds the line by pointer and returns right after erasing, because the iterator is invalid
    // once erased; a pointer not in `out` is not deleted and only counts as a foreign release.
    void ReleasePort(Port* line) override {
        for (auto entry = out.begin(); entry != out.end(); ++entry) {
            if (entry->second != line) continue;
            delete line;
            out.erase(entry);
            ++released;
            return;
        }
        ++foreignReleases;
    }
    // Gives the start from HourWindows::NextStart over the hours common to the pool's modems and
    // the device; with modemHours 20–23 and device hours 18–22 the row is planned for twenty
    // o'clock.
    bool FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                       int& next) override {
        if (poolEmpty || operators.count(op) == 0) return false;
        HourWindows both;
        if (!both.Intersect(modemHours, deviceHours)) return false;
        next = both.NextStart(hour);
        return true;
    }
    bool ModemPoolIsEmpty() override { return poolEmpty; }

    // Refuses at the cap or when the key is already out; each granted line takes errorOfNextLine,
    // so a test can make lines report an error.
    Port* Grant(const std::string& key) {
        if (static_cast<int>(out.size()) >= cap || out.count(key) != 0) return nullptr;
        auto* line = new FakeLine;
        line->lastError = errorOfNextLine;
        out[key] = line;
        ++granted;
        return line;
    }

    // Most lines that may be out at once; counts lines in `out`, not grants.
    int cap = 16;
    std::map<std::string, FakeLine*> out;
    int granted = 0;
    int released = 0;
    int foreignReleases = 0;
    int modemRequests = 0;
    int errorOfNextLine = 0;
    bool poolEmpty = false;
    // Operators the pool serves; GetModem and FindModemHour refuse any other.
    std::set<std::string> operators{"МТС"};
    // The pool's modems serve the whole day unless a test narrows it.
    HourWindows modemHours{0, 24};
};

// What a scripted job is and what the scheduler did to it.
struct JobRecord {
    PollJobRequest request;
    // Starts as the request's tag and follows SetOwnerTag, so codes sent with it reach the row
    // even after rows move.
    int ownerTag = 0;
    // Raised once by each ChannelTick; the watchdog reads it back.
    int idle = 0;
    bool terminated = false;
    // Cleared by FakeJob's destructor, so it shows whether the scheduler dropped the job.
    bool attached = true;
    // Raised by the fixture's Send for each 21; a clean end needs exactly one.
    int endCodes = 0;
    bool lineGivenBack = false;
    // Returned by Results; tests fill it before sending the code that reads it.
    PollJobResults results;
};

class FakeJob final : public PollJob {
public:
    explicit FakeJob(std::shared_ptr<JobRecord> record) : record_(std::move(record)) {}
    // The record is shared, so this flag stays readable after the job is gone.
    ~FakeJob() override { record_->attached = false; }
    void ChannelTick() override { ++record_->idle; }
    int ChannelIdleTime() override { return record_->idle; }
    void Terminate() override { record_->terminated = true; }
    void SetOwnerTag(int ownerTag) override { record_->ownerTag = ownerTag; }
    PollJobResults Results() const override { return record_->results; }

private:
    std::shared_ptr<JobRecord> record_;
};
