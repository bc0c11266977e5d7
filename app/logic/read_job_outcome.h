#pragma once
// What the reading window's last job came to, from the status codes it sent: a success when it
// reported code 5 (everything transferred) and no failure code (100 and above). The window's
// result, which the automatic command-line modes turn into the exit code, and the offer to
// clear the archiver both rest on it.

#include "protocol/read_status.h"

// What a job whose thread never started is shown as, and counted as: one whose line never
// connected.
inline constexpr int kCodesOfAJobThatNeverRan[] = {kStatusOpeningChannel, kStatusChannelFailed, kStatusJobEnded};

class ReadJobOutcome {
public:
    // A new job starts: nothing is known of it yet.
    void JobStarted();
    void Code(int code);
    // The job has sent code 21.
    bool Ended() const { return ended_; }
    // The last job ended, reported code 5 and no failure.
    bool Succeeded() const { return ended_ && done_ && !failed_; }

private:
    bool ended_ = false;
    bool done_ = false;
    bool failed_ = false;
};
