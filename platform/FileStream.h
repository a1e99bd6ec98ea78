// A file open for reading, closed when the object is destroyed. Reading errors raise the
// class library's exceptions (Exceptions.h). Files are written only as new files that take
// their name's place (NewFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TFileStream {
public:
    // Opens the existing regular file (or a link to one) FileName for reading, reached through
    // the pins (PinnedFolder.h); raises EFOpenError with FileName as given. A named pipe, a
    // device or a socket is refused without waiting on it (OpenRegularFile, FolderCalls.h).
    explicit TFileStream(const std::string& FileName);
    ~TFileStream();
    TFileStream(TFileStream&& Other) noexcept;
    TFileStream& operator=(TFileStream&& Other) noexcept;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads up to Count bytes; the number read, 0 at the end or when the read fails.
    std::size_t Read(void* Buffer, std::size_t Count);
    // As Read, but a failing system read raises EReadError ("Stream read error"), so that
    // only the end of the file gives fewer than Count bytes.
    std::size_t ReadSome(void* Buffer, std::size_t Count);
    // Reads exactly Count bytes or raises EReadError.
    void ReadBuffer(void* Buffer, std::size_t Count);
    // The rest of the file from the current position.
    std::string ReadRest();
    // Size of the file in bytes.
    std::int64_t Size() const;
    // Its modification time as a packed MS-DOS date-time in local time; -1 when unknown.
    std::int32_t Age() const;
    // Its permission bits (07777); 0 when unknown.
    std::uint32_t Permissions() const;
    // Moves to an absolute position; the new position.
    std::int64_t Seek(std::int64_t Position);
    // Closes the file; raises EReadError when the system reports a failure. Calling it
    // again does nothing.
    void Close();
    // The name the stream was opened with.
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    int FHandle = -1;
};
