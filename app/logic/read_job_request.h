#pragma once
// What the reading window tells a job it starts, by connection kind: whether the job takes its
// own line, what it connects to, the gateway, and which archives it reads. The archiver is always
// read whole, hour archive included, at gateway 0 and on its own port; a modem job uses the line
// the window dialled.

#include <string>

struct ReadJobRequest {
    bool ownLine = false;
    std::string connect;     // the port, address or number the job's line is opened with
    unsigned char gate = 0;  // the gateway number sent to the meter
    bool readAll = false;    // everything, not only what is new
    bool hourArchive = false;
};

ReadJobRequest ReadJobRequestFor(int connectType, bool readAll, bool hourArchive, int gateNumber,
                                 const std::string& number, const std::string& archiverPort);
