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

// A meter's line gets the device read sequence, the archiver's line the download.
ReadJobBodies DefaultReadJobBodies() {
    return {[](LorvenixiveDataClass& job) { job.ReadDeviceArchives(); },
            [](LorvenixiveDataClass& job) { job.ReadFromArchiver(); }};
}

void InstallReadJobBodies(ReadJobBodies bodies) {
    std::lock_guard<std::mutex> guard(bodiesLock);
    InstalledBodies() = std::move(bodies);
}

ReadJobBodies InstalledReadJobBodies() {
    std::lock_guard<std::mutex> guard(bodiesLock);
    return InstalledBodies();
}
