/*
 * Folds each status code a job sends into three flags; JobStarted clears them all by replacing the
 * whole object with a fresh one.
 */
#include "app/logic/read_job_outcome.h"

#include "protocol/read_status.h"

void ReadJobOutcome::JobStarted() { *this = ReadJobOutcome(); }

void ReadJobOutcome::Code(int code) {
    if (code == kStatusDone) done_ = true;
    if (code >= kStatusChannelFailed) failed_ = true;
    if (code == kStatusJobEnded) ended_ = true;
}
