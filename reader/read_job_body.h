#pragma once
// What a read job does between opening its line and giving it back: the device read sequence
// for a meter, the download for the archiver. The job is given its body when it is launched.

#include <functional>

class LorvenixiveDataClass;

using ReadJobBody = std::function<void(LorvenixiveDataClass& job)>;

// The program's body for a connection kind: the archiver download (ReadFromArchiver) for the
// archiver's kind, the device read sequence (ReadDeviceArchives) for every other one.
ReadJobBody DefaultReadJobBody(int connectType);
