#pragma once
// The devices on one simulated line and their changing contents (written cells, a cleared
// archiver), shared between the simulator's thread and the test that inspects them.

#include <mutex>
#include <optional>
#include <vector>

#include "sim/device_description.h"

namespace sim {

// What does not change while a device is served.
struct DeviceTraits {
    uint8_t wakeAnswer = 0x08;
    bool archiver = false;
    std::chrono::milliseconds announcePeriod{0};
    std::string deviceNumber;
};

class DeviceStore {
public:
    explicit DeviceStore(std::vector<DeviceDescription> devices) : devices_(std::move(devices)) {}

    // True when the line is a gateway's: the devices are reached by their numbers.
    bool BehindGateway() const;
    // Index of the device with the gateway number, or -1.
    int FindByGatewayNumber(uint8_t number) const;

    // count bytes from the cell on, or nothing when a cell of them is not in the memory.
    DeviceTraits Traits(int device) const;

    std::optional<std::vector<uint8_t>> ReadMemory(int device, uint8_t devType, uint8_t devAddr, uint32_t wireCell,
                                                   size_t count) const;
    bool HasCells(int device, uint8_t devType, uint8_t devAddr, uint32_t wireCell, size_t count) const;
    void WriteMemory(int device, uint8_t devType, uint8_t devAddr, uint32_t wireCell, const std::vector<uint8_t>& bytes);

    std::optional<Archive> ArchiveOf(int device, uint8_t command) const;
    void ClearArchives(int device);

    DeviceDescription Snapshot(int device) const;

private:
    mutable std::mutex lock_;
    std::vector<DeviceDescription> devices_;
};

}  // namespace sim
