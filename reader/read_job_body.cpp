#include "reader/read_job_body.h"

#include <mutex>

#include "reader/lorvenixive_data.h"

namespace {

std::mutex bodiesLock;

// A meter's line gets the device read sequence, the archiver's line the download.
ReadJobBodies& InstalledBodies() {
    static ReadJobBodies bodies{[](LorvenixiveDataClass& job) { job.ReadDeviceArchives(); },
                                  [](LorvenixiveDataClass& job) { job.ReadFromArchiver(); }};
    return bodies;
}

}  // namespace

void InstallReadJobBodies(ReadJobBodies bodies) {
    std::lock_guard<std::mutex> guard(bodiesLock);
    InstalledBodies() = std::move(bodies);
}

ReadJobBodies InstalledReadJobBodies() {
    std::lock_guard<std::mutex> guard(bodiesLock);
    return InstalledBodies();
}
