/*
 * Tests ReplaceFileAtomically from the caller's side. Each test builds files in a fresh temporary
 * folder held by the fixture, calls the function once per case, and checks four things: the
 * returned result, its error text, the bytes on disk and the folder listing. The failure test runs
 * three causes through one loop and compares the folder with a listing taken before any of them.
 * The link test checks that the write lands in the link's target and that the link itself is left
 * in place.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplaceFileAtomically;

// Reads the whole file in binary mode through stream-buffer iterators, so the bytes come back
// untranslated.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of the statement, so the bytes are on disk
// before the next line runs.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}


class AtomicFileTest : public ::testing::Test {
protected:
    TempFolder temp_;
    // Members are initialised in declaration order, so temp_ already exists here; declaring
    // folder_ first would call Path() on an unconstructed object.
    const fs::path folder_ = temp_.Path();
};

// Whatever step fails, the caller learns which file and why, and the folder is as it was.
TEST_F(AtomicFileTest, AFailureNamesTheFileAndTheReasonAndLeavesTheFolderAsItWas) {
    const fs::path file = folder_ / "state.dat";
    WriteBytes(file, "old");
    fs::create_directory(folder_ / "taken");
    WriteBytes(folder_ / "taken" / "inside", "x");
    struct Case {
        fs::path path;
        int reason;
        rlim_t sizeLimit;  // 0: no limit
    };
    // One case per cause: the parent folder is missing (ENOENT), the name is a non-empty folder
    // (EISDIR), and a 64-byte write meets a 16-byte size limit (EFBIG).
    const Case cases[] = {
        {folder_ / "gone" / "state.dat", ENOENT, 0},
        {folder_ / "taken", EISDIR, 0},
        {file, EFBIG, 16},
    };
    // Taken once before the loop; comparing after every case shows that no failed attempt left a
    // temporary file behind.
    const std::vector<std::string> before = FolderNames(folder_);
    for (const Case& c : cases) {
        platform::FileReplaceResult result;
        {
            // The limit object lives only in this block, so it is destroyed right after the call
            // and before the checks run.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            result = ReplaceFileAtomically(c.path.string(), std::string(64, 'n'));
        }
        EXPECT_FALSE(result) << c.path;
        // The path must appear wrapped in double quotes, not merely somewhere in the message.
        EXPECT_NE(result.error.find('"' + c.path.string() + '"'), std::string::npos) << result.error;
        // The reason is matched by the text that std::generic_category gives for the errno value.
        EXPECT_NE(result.error.find(std::generic_category().message(c.reason)), std::string::npos) << result.error;
        EXPECT_EQ(FolderNames(folder_), before) << c.path;
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(FolderNames(folder_ / "taken"), std::vector<std::string>{"inside"});
}

// The temporary file is made beside the file the link points to, so a link into another
// folder (on another disk, maybe) is written through too, and the link stays a link.
TEST_F(AtomicFileTest, ALinkIntoAnotherFolderIsWrittenThrough) {
    fs::create_directory(folder_ / "data");
    const fs::path target = folder_ / "data" / "state.dat";
    WriteBytes(target, "old");
    const fs::path link = folder_ / "state.dat";
    fs::create_symlink(target, link);

    ASSERT_TRUE(ReplaceFileAtomically(link.string(), "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "new");
    // A temporary left beside the target would show up here as a second name.
    EXPECT_EQ(FolderNames(folder_ / "data"), std::vector<std::string>{"state.dat"});
    EXPECT_EQ(FolderNames(folder_), (std::vector<std::string>{"data", "state.dat"}));
}

}  // namespace
