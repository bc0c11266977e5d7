#include "lists/logic/poll_live_services.h"

#include "ports/port_manager.h"
#include "reader/lorvenixive_data.h"
#include "storage/global_settings.h"
#include "storage/time_helpers.h"

namespace {

class ManagerLines final : public PollLines {
public:
    explicit ManagerLines(TPortManager& manager) : manager_(manager) {}

    Port* GetSerialPort(const std::string& portName, int baud, bool hwFlow) override {
        return manager_.GetSerialPort(portName, baud, hwFlow);
    }
    Port* GetModem(const std::string& phone, const std::string& op) override {
        // The manager would tell the user about an empty pool from inside the tick, once per
        // row and tick; the poll tells it once per run instead.
        if (manager_.ModemPoolIsEmpty()) return nullptr;
        return manager_.GetModem(phone, op);
    }
    Port* GetSocket(const std::string& address) override { return manager_.GetSocket(address); }
    void ReleasePort(Port* line) override { manager_.ReleasePort(line); }
    bool FindModemHour(const std::string& op, int hour, const HourWindows& deviceHours,
                       int& nextHour) override {
        return manager_.FindModemHour(op, hour, deviceHours, nextHour);
    }
    bool ModemPoolIsEmpty() override { return manager_.ModemPoolIsEmpty(); }

private:
    TPortManager& manager_;
};

class ReadJob final : public PollJob {
public:
    explicit ReadJob(LorvenixiveDataClass* job) : job_(job) {}

    void ChannelTick() override { job_->ChannelTick(); }
    int ChannelIdleTime() override { return job_->ChannelIdleTime(); }
    void Terminate() override { job_->Terminate(); }
    // Read by the job's progress call, which runs on this same thread.
    void SetOwnerTag(int ownerTag) override { job_->OwnerTag = ownerTag; }
    PollJobResults Results() const override {
        return {job_->DeviceNumber,  job_->DayBeginText, job_->DayEndText,
                job_->HourBeginText, job_->HourEndText,  job_->JurnalDateText};
    }

private:
    LorvenixiveDataClass* job_;  // valid until its last code has been handled
};

}  // namespace

PollServices LivePollServices(TPortManager& manager, std::filesystem::path folder) {
    PollServices services;
    // Lives as long as the services that share it.
    auto lines = std::make_shared<ManagerLines>(manager);
    services.lines = lines.get();
    services.jobs = [lines, folder](PollJobRequest request) -> std::unique_ptr<PollJob> {
        LorvenixiveDataClass* job = LorvenixiveDataClass::Launch(
            request.OwnerTag, true, request.Address, request.Channel, request.GateNumber,
            std::move(request.OnProgress), request.ReadAll, request.ReadHourArchive,
            request.ConnectType, folder);
        if (job == nullptr) return nullptr;
        return std::make_unique<ReadJob>(job);
    };
    services.settings = [] {
        return PollSettings{DialMAXNum.load(), ReadHourArchFlag.load(), RS232_Speed.load(),
                            RTS_CTS_Active.load()};
    };
    services.now = [] { return NowDateTime(); };
    return services;
}
