/*
 * Builds the request a job starts with from the window's kind and the person's choices; the
 * archiver kind overrides the connect target, the gateway and both read choices.
 */
#include "app/logic/read_job_request.h"

#include "app/logic/read_window_layout.h"

ReadJobRequest ReadJobRequestFor(int connectType, bool readAll, bool hourArchive, int gateNumber,
                                 const std::string& number, const std::string& archiverPort) {
    const bool archiver = connectType == kKindArchiver;
    ReadJobRequest request;
    request.ownLine = connectType != kKindModem;
    request.connect = archiver ? archiverPort : number;
    // The gateway is narrowed to one byte, so 300 would arrive as 44.
    request.gate = archiver ? 0 : static_cast<unsigned char>(gateNumber);
    request.readAll = archiver || readAll;
    request.hourArchive = archiver || hourArchive;
    return request;
}
