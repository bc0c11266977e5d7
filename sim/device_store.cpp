/*
 * Each accessor takes the one mutex, so the simulator thread and a test can touch the devices at
 * once; results come back by value (traits, byte vectors, archives, whole descriptions), so no
 * caller keeps a reference into the guarded vector. Device indexes go through at(), so an index
 * outside the vector throws std::out_of_range.
 */
#include "sim/device_store.h"

namespace sim {

// A single device with a nonzero gateway number makes the whole line a gateway's; a number of 0
// means the device is reached without one.
bool DeviceStore::BehindGateway() const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& device : devices_)
        if (device.gatewayNumber != 0) return true;
    return false;
}

// The first device in order wins. A number of 0 would match the first device that has none, but
// the gateway handshake turns 0 away before it gets here.
int DeviceStore::FindByGatewayNumber(uint8_t number) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].gatewayNumber == number) return static_cast<int>(i);
    return -1;
}

DeviceTraits DeviceStore::Traits(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& description = devices_.at(static_cast<size_t>(device));
    return {description.wakeAnswer, description.archiver, description.announcePeriod, description.deviceNumber};
}

// All or nothing: cells wireCell, wireCell+1, … are looked up in turn, and the first missing one
// discards the bytes gathered so far. A count of 0 gives an empty vector, not nothing.
std::optional<std::vector<uint8_t>> DeviceStore::ReadMemory(int device, uint8_t devType, uint8_t devAddr,
                                                            uint32_t wireCell, size_t count) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& memory = devices_.at(static_cast<size_t>(device)).memory;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        auto cell = memory.find(MemoryKey{devType, devAddr, wireCell + static_cast<uint32_t>(i)});
        if (cell == memory.end()) return std::nullopt;
        bytes.push_back(cell->second);
    }
    return bytes;
}

// Takes no lock of its own, since ReadMemory locks; taking it here as well would deadlock on the
// non-recursive mutex.
bool DeviceStore::HasCells(int device, uint8_t devType, uint8_t devAddr, uint32_t wireCell, size_t count) const {
    return ReadMemory(device, devType, devAddr, wireCell, count).has_value();
}

void DeviceStore::WriteMemory(int device, uint8_t devType, uint8_t devAddr, uint32_t wireCell,
                              const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    devices_.at(static_cast<size_t>(device)).PutBytes(devType, devAddr, wireCell, bytes);
}

std::optional<Archive> DeviceStore::ArchiveOf(int device, uint8_t command) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto& archives = devices_.at(static_cast<size_t>(device)).archives;
    auto archive = archives.find(command);
    if (archive == archives.end()) return std::nullopt;
    return archive->second;
}

// Only the records are emptied and each archive entry stays, so ArchiveOf still finds the command
// afterwards and returns it with no records.
void DeviceStore::ClearArchives(int device) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& [command, archive] : devices_.at(static_cast<size_t>(device)).archives) archive.records.clear();
}

DeviceDescription DeviceStore::Snapshot(int device) const {
    std::lock_guard<std::mutex> guard(lock_);
    return devices_.at(static_cast<size_t>(device));
}

}  // namespace sim
