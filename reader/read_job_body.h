#pragma once
// What a read job does between opening its line and giving it back: the device read sequence
// for a meter, the download for the archiver. The job runs the body that is installed when it
// is created.
//
// The read sequence and the archiver download are not built yet, so nothing installs a body
// in the program: a job then only reports its start and its end (1, [22], 21). Tests install
// bodies of their own.

#include <functional>

class LorvenixiveDataClass;

using ReadJobBody = std::function<void(LorvenixiveDataClass& job)>;

struct ReadJobBodies {
    ReadJobBody device;    // every connection kind but the archiver
    ReadJobBody archiver;  // ConnectType 4
};

// Replaces the bodies that jobs created from now on run; safe to call from any thread.
void InstallReadJobBodies(ReadJobBodies bodies);
ReadJobBodies InstalledReadJobBodies();
