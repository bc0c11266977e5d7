/*
 * Keeps one process-wide set of device keys under a single mutex. The constructor inserts its key
 * and counts as claimed only if the key was not there yet. The destructor erases the key only when
 * it claimed it, so a refused job never frees another job's claim.
 */
#include "reader/device_in_reading.h"

#include <mutex>
#include <set>

namespace {

std::mutex registerLock;
std::set<std::string>& DevicesInReading() {
    static std::set<std::string> devices;
    return devices;
}

// The same folder named two ways ("" for the current one, ".", "x/..") is one folder.
std::string DeviceKey(const std::filesystem::path& folder, const std::string& fileStem) {
    std::error_code error;
    const std::filesystem::path named = folder.empty() ? std::filesystem::path(".") : folder;
    std::filesystem::path where = std::filesystem::weakly_canonical(named, error);
    if (error) where = named.lexically_normal();
    // Appending an empty part ends the folder with a separator before the stem is joined on.
    return (where / "").string() + fileStem;
}

}  // namespace

DeviceInReading::DeviceInReading(const std::filesystem::path& folder, const std::string& fileStem)
    : key_(DeviceKey(folder, fileStem)) {
    std::lock_guard<std::mutex> guard(registerLock);
    claimed_ = DevicesInReading().insert(key_).second;
}

DeviceInReading::~DeviceInReading() {
    if (!claimed_) return;
    std::lock_guard<std::mutex> guard(registerLock);
    DevicesInReading().erase(key_);
}
