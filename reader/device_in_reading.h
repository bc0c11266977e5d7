#pragma once
// The devices that read jobs of this process are reading now. Two jobs on the same device
// number (the reading window and the poll, or two connection kinds to one meter) would truncate
// each other's archive files and overwrite each other's read state, so a job claims its device
// before it touches any file, and a second job that finds the claim taken leaves the device
// alone. A device is named by the folder its files go to and the stem of their names.

#include <filesystem>
#include <string>

class DeviceInReading {
public:
    // Claims the device; Claimed() tells whether the claim was free.
    DeviceInReading(const std::filesystem::path& folder, const std::string& fileStem);
    ~DeviceInReading();  // gives a claim it holds back
    DeviceInReading(const DeviceInReading&) = delete;
    DeviceInReading& operator=(const DeviceInReading&) = delete;

    bool Claimed() const { return claimed_; }

private:
    std::string key_;
    bool claimed_ = false;
};
