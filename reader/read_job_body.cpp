#include "reader/read_job_body.h"

#include <mutex>

namespace {

std::mutex bodiesLock;
ReadJobBodies installedBodies;

}  // namespace

void InstallReadJobBodies(ReadJobBodies bodies) {
    std::lock_guard<std::mutex> guard(bodiesLock);
    installedBodies = std::move(bodies);
}

ReadJobBodies InstalledReadJobBodies() {
    std::lock_guard<std::mutex> guard(bodiesLock);
    return installedBodies;
}
