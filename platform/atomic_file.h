#pragma once
// Replacing a file's whole content so that no reader and no crash ever sees it half written:
// the bytes go to a new temporary file beside the target, reach the disk, and the temporary
// file is renamed over the target; the folder is flushed last so the rename lasts too.
//
// - The temporary file is created exclusively under a name no other writer uses, in the
//   target's folder, so the rename never crosses file systems.
// - A target that is a symbolic link is replaced where the link points; the link stays.
// - An existing target's permissions carry over to the new file; a new file gets those any new
//   file gets.
// - On any failure the old file stays as it was, no temporary file is left, and the error text
//   names the file (as the caller gave it) and the reason.

#include <string>
#include <string_view>
#include <utility>

namespace platform {

struct FileReplaceResult {
    bool ok = true;
    std::string error;  // empty on success
    explicit operator bool() const { return ok; }
};

FileReplaceResult ReplaceFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace platform
