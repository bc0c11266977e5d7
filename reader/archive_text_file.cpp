/*
 * Writes archive files in code page 1251 with CR LF line ends. Create and Append open the stream,
 * showing a message and giving nullptr on failure, and otherwise wrap it in an ArchiveTextFile.
 * Each Put converts its text through ArchiveFileBytes and records a short write in failed_, which
 * Close also sets when fclose fails. closed_ makes Close run once, and the destructor calls it.
 */
#include "reader/archive_text_file.h"

#include "platform/cp1251.h"
#include "platform/ui_bridge.h"

namespace {

void ShowCreationFailure(const std::string& fileName) {
    platform::ShowMessage("Невозможно создать Файл с именем " + fileName + " !", "ОШИБКА ЗАПИСИ",
                          platform::MessageIcon::Information, platform::MessageButtons::Ok);
}

}  // namespace

std::string ArchiveFileBytes(std::string_view text) {
    const std::string encoded = platform::Utf8ToCp1251(text);
    std::string bytes;
    // The extra eight bytes leave room for a few inserted CRs before the string has to grow.
    bytes.reserve(encoded.size() + 8);
    for (const char c : encoded) {
        // The CR is added after the code page conversion: "a\nb" becomes the bytes a, CR, LF, b.
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::unique_ptr<ArchiveTextFile> ArchiveTextFile::Create(const std::filesystem::path& folder,
                                                         const std::string& fileName,
                                                         std::string_view headerBlock) {
    const std::filesystem::path path = folder / fileName;
    // 'b' keeps the C library from translating line ends, so the CR LF built here reaches the file
    // as it is; 'e' is the glibc flag for close-on-exec.
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (file == nullptr) {
        ShowCreationFailure(fileName);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. A failed header write is not
    // checked here but shows in later Put and Close results.
    std::unique_ptr<ArchiveTextFile> created(new ArchiveTextFile(file, fileName));
    created->Put(headerBlock);
    return created;
}

std::unique_ptr<ArchiveTextFile> ArchiveTextFile::Append(const std::filesystem::path& folder,
                                                         const std::string& fileName) {
    const std::filesystem::path path = folder / fileName;
    std::FILE* file = std::fopen(path.c_str(), "abe");
    if (file == nullptr) {
        ShowCreationFailure(fileName);
        return nullptr;
    }
    return std::unique_ptr<ArchiveTextFile>(new ArchiveTextFile(file, fileName));
}

ArchiveTextFile::ArchiveTextFile(std::FILE* file, std::string fileName)
    : file_(file), fileName_(std::move(fileName)) {}

ArchiveTextFile::~ArchiveTextFile() { Close(); }

bool ArchiveTextFile::Put(std::string_view text) {
    if (closed_) return false;
    const std::string bytes = ArchiveFileBytes(text);
    // A short write sets failed_ for good; later Puts still write but keep returning false.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    return !failed_;
}

bool ArchiveTextFile::Close() {
    if (!closed_) {
        // fclose flushes the buffered output, so a write error held back by buffering surfaces
        // here.
        if (std::fclose(file_) != 0) failed_ = true;
        closed_ = true;
        file_ = nullptr;
    }
    return !failed_;
}
