#pragma once
// What a read job does between opening its line and giving it back: the device read sequence
// for a meter, the download for the archiver. The job runs the body that is installed when it
// is created.
//
// By default a meter's job runs the device read sequence (ReadDeviceArchives); the archiver
// download is not installed yet, so an archiver job only reports its start and its end (1,
// [22], 21). Tests install bodies of their own; installing an empty body leaves a job with
// nothing to do between its start and its end.

#include <functional>

class LorvenixiveDataClass;

using ReadJobBody = std::function<void(LorvenixiveDataClass& job)>;

struct ReadJobBodies {
    ReadJobBody device;    // every connection kind but the archiver
    ReadJobBody archiver;  // ConnectType 4
};

// What a job runs unless something else was installed.
ReadJobBodies DefaultReadJobBodies();

// Replaces the bodies that jobs created from now on run; safe to call from any thread.
void InstallReadJobBodies(ReadJobBodies bodies);
ReadJobBodies InstalledReadJobBodies();
