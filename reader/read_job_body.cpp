#include "reader/read_job_body.h"

#include <mutex>

#include "reader/lorvenixive_data.h"

namespace {

std::mutex bodiesLock;

ReadJobBodies& InstalledBodies() {
    static ReadJobBodies bodies = DefaultReadJobBodies();
    return bodies;
}

}  // namespace

// A meter's line gets the device read sequence; the archiver's download is not installed yet.
ReadJobBodies DefaultReadJobBodies() {
    return {[](LorvenixiveDataClass& job) { job.ReadDeviceArchives(); }, nullptr};
}

void InstallReadJobBodies(ReadJobBodies bodies) {
    std::lock_guard<std::mutex> guard(bodiesLock);
    InstalledBodies() = std::move(bodies);
}

ReadJobBodies InstalledReadJobBodies() {
    std::lock_guard<std::mutex> guard(bodiesLock);
    return InstalledBodies();
}
