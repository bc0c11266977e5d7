/*
 * Maps a connection type to its job body: the archiver download for the archiver's type, the
 * device read sequence otherwise.
 */
#include "reader/read_job_body.h"

#include "reader/lorvenixive_data.h"

ReadJobBody DefaultReadJobBody(int connectType) {
    if (connectType == LorvenixiveDataClass::kArchiverConnectType)
        return [](LorvenixiveDataClass& job) { job.ReadFromArchiver(); };
    return [](LorvenixiveDataClass& job) { job.ReadDeviceArchives(); };
}
