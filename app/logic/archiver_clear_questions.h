#pragma once
// The questions asked before the archiver's whole content is deleted. Right after a download in
// this window that ended without a failure, one question does; otherwise the archiver's records
// may not be on this computer, and a second question says so before anything is lost.

#include <string>
#include <vector>

struct ClearQuestion {
    std::string text;
    std::string caption;
};

std::vector<ClearQuestion> ArchiverClearQuestions(bool downloadedInThisWindow);
