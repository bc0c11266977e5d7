#pragma once
// One archive file being written. The program's texts are UTF-8 with "\n" line ends; the file
// holds 8-bit text in code page 1251 with CR LF line ends on every platform. ArchiveFileBytes
// is the one place where text becomes the file's bytes. Writes are buffered (no flush per line); a failed write is
// remembered, so that the caller can tell from Put or, at the latest, from Close whether all
// it wrote reached the file. Used on the read job's thread only.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class ArchiveTextFile {
public:
    // Creates `fileName` in `folder` (an existing file is truncated) and writes the header
    // block to it. When the file cannot be created, shows the message "Невозможно создать Файл
    // с именем <fileName> !" (caption "ОШИБКА ЗАПИСИ", information icon, OK) through the
    // user-interface thread, waits until the user has closed it and returns nullptr.
    static std::unique_ptr<ArchiveTextFile> Create(const std::filesystem::path& folder,
                                                   const std::string& fileName,
                                                   std::string_view headerBlock);
    // Opens an existing file of `folder` to write on at its end, without a header block; a
    // failure is shown and answered as for Create.
    static std::unique_ptr<ArchiveTextFile> Append(const std::filesystem::path& folder,
                                                   const std::string& fileName);

    ArchiveTextFile(const ArchiveTextFile&) = delete;
    ArchiveTextFile& operator=(const ArchiveTextFile&) = delete;
    ~ArchiveTextFile();  // closes the file if Close was not called

    // Writes the text, adding nothing; false when this or an earlier write failed, or the
    // file is closed.
    bool Put(std::string_view text);
    // Flushes and closes the file; false when it or any write failed. Later calls give the
    // same answer.
    bool Close();

    const std::string& FileName() const { return fileName_; }

private:
    ArchiveTextFile(std::FILE* file, std::string fileName);

    std::FILE* file_;
    std::string fileName_;
    bool failed_ = false;
    bool closed_ = false;
};

// The bytes a text becomes in an archive file: code page 1251 (a character it cannot hold
// becomes '?'), and every "\n" becomes CR LF.
std::string ArchiveFileBytes(std::string_view text);
